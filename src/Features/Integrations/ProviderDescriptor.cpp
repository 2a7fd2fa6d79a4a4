/*
 * Finds a provider's key and extra fields by their role and derives from them the route.
 */
#include "Features/Integrations/ProviderDescriptor.h"

namespace {

// The first field with the role wins. The pointer leads into the given list, so it holds while
// that list lives unchanged.
const ProviderDescriptor::Field* descriptorFieldOf(
    const QList<ProviderDescriptor::Field>& fields, ProviderDescriptor::Field::Role role)
{
    for (const ProviderDescriptor::Field& field : fields) {
        if (field.role == role)
            return &field;
    }
    return nullptr;
}

} // namespace

const ProviderDescriptor::Field* ProviderDescriptor::keyField() const
{
    return descriptorFieldOf(fields, Field::Role::key);
}

const ProviderDescriptor::Field* ProviderDescriptor::extraField() const
{
    return descriptorFieldOf(fields, Field::Role::extra);
}

bool ProviderDescriptor::needsExtra() const
{
    const Field* extra = extraField();
    return extra && !extra->optional;
}

ProviderRoute ProviderDescriptor::route() const
{
    ProviderRoute route;
    route.family = family;
    // An optional key is passed as stored, others are required; without a key field, route.key
    // keeps its default.
    if (const Field* key = keyField())
        route.key = key->optional ? ProviderRoute::Key::asStored : ProviderRoute::Key::required;
    route.needsExtra = needsExtra();
    return route;
}
