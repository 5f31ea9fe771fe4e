// GxPrettyPrinter renders a tree of engine values as indented text (tabs, one line per item),
// for dumps such as the configuration's.
#pragma once

#include <string>

#include "engine/base/data_visitor.h"

namespace gx {

class GxPrettyPrinter : public GxDataVisitor {
public:
    explicit GxPrettyPrinter(int indentLevel = 0);

    void visitObject(const GxObject* object) override;
    void visit(const GxBool* value) override;
    void visit(const GxInteger* value) override;
    void visit(const GxFloat* value) override;
    void visit(const GxDouble* value) override;
    void visit(const GxString* value) override;
    void visit(const GxArray* value) override;
    void visit(const GxDictionary* value) override;
    void visit(const GxSet* value) override;

    virtual void clear();
    virtual std::string getResult();

    void setIndentLevel(int indentLevel);

private:
    // Renders an element with a fresh printer one level deeper.
    std::string render(GxObject* element) const;

    int indentLevel_;
    std::string indentStr_;
    std::string result_;
};

}  // namespace gx
