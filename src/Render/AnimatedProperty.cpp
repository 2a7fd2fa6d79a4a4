#include "Render/AnimatedProperty.h"

#include <QHash>

AnimatedProperty animatedPropertyForKeyPath(const QString& keyPath)
{
    static const QHash<QString, AnimatedProperty> table = {
        {QStringLiteral("opacity"), AnimatedProperty::opacity},
        {QStringLiteral("position"), AnimatedProperty::position},
        {QStringLiteral("position.x"), AnimatedProperty::positionX},
        {QStringLiteral("position.y"), AnimatedProperty::positionY},
        {QStringLiteral("transform.scale"), AnimatedProperty::scale},
        {QStringLiteral("transform.scale.x"), AnimatedProperty::scaleX},
        {QStringLiteral("transform.scale.y"), AnimatedProperty::scaleY},
        {QStringLiteral("transform.rotation.z"), AnimatedProperty::rotationZ},
        {QStringLiteral("transform.rotation"), AnimatedProperty::rotationZ},
        {QStringLiteral("transform.translation"), AnimatedProperty::translation},
        {QStringLiteral("transform.translation.x"), AnimatedProperty::translationX},
        {QStringLiteral("transform.translation.y"), AnimatedProperty::translationY},
        {QStringLiteral("path"), AnimatedProperty::path},
    };
    return table.value(keyPath, AnimatedProperty::unknown);
}
