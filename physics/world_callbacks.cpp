// The default contact filter.
#include "physics/world_callbacks.h"

#include "physics/fixture.h"

bool rbContactFilter::ShouldCollide(rbFixture* fixtureA, rbFixture* fixtureB) {
    const rbFilter& filterA = fixtureA->GetFilterData();
    const rbFilter& filterB = fixtureB->GetFilterData();

    if (filterA.groupIndex == filterB.groupIndex && filterA.groupIndex != 0) {
        return filterA.groupIndex > 0;
    }
    return (filterA.maskBits & filterB.categoryBits) != 0 && (filterA.categoryBits & filterB.maskBits) != 0;
}
