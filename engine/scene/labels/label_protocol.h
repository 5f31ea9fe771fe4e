// The interface every label kind offers: its text in and out, UTF-8.
#pragma once

namespace gx {

class GxLabelProtocol {
public:
    virtual void setString(const char* text) = 0;
    virtual const char* getString() = 0;

protected:
    ~GxLabelProtocol() = default;
};

}  // namespace gx
