// A text drawn from a character map: cell n of the grid texture shows the character whose
// code is the map's first character plus n. The director's statistics are drawn with it.
#pragma once

#include <string>

#include "engine/scene/labels/atlas_node.h"
#include "engine/scene/labels/label_protocol.h"

namespace gx {

class GxLabelAtlas : public GxAtlasNode, public GxLabelProtocol {
public:
    GxLabelAtlas() = default;

    // Autoreleased; null when initialisation fails.
    static GxLabelAtlas* create(const char* text, GxTexture2D* texture, unsigned itemWidth,
                                unsigned itemHeight, unsigned startCharMap);
    bool initWithString(const char* text, GxTexture2D* texture, unsigned itemWidth, unsigned itemHeight,
                        unsigned startCharMap);

    void updateAtlasValues() override;
    void setString(const char* text) override;
    const char* getString() override { return string.c_str(); }

protected:
    std::string string;
    unsigned mapStartChar = 0;
};

}  // namespace gx
