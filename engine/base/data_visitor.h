// Double dispatch over the engine's value and container classes: a value's acceptVisitor
// calls the visit overload of its own class, objects without one reach visitObject.
#pragma once

namespace gx {

class GxObject;
class GxBool;
class GxInteger;
class GxFloat;
class GxDouble;
class GxString;
class GxArray;
class GxDictionary;
class GxSet;

class GxDataVisitor {
public:
    virtual ~GxDataVisitor() = default;

    virtual void visitObject(const GxObject* object) = 0;
    virtual void visit(const GxBool* value) = 0;
    virtual void visit(const GxInteger* value) = 0;
    virtual void visit(const GxFloat* value) = 0;
    virtual void visit(const GxDouble* value) = 0;
    virtual void visit(const GxString* value) = 0;
    virtual void visit(const GxArray* value) = 0;
    virtual void visit(const GxDictionary* value) = 0;
    virtual void visit(const GxSet* value) = 0;
};

}  // namespace gx
