#pragma once

#include "Render/AnimatedProperty.h"

#include <QString>
#include <cstddef>
#include <string_view>

// The key path naming an animated property: "opacity", "position",
// "position.x", "position.y", "transform.scale", "transform.scale.x",
// "transform.scale.y", "transform.rotation.z" (or "transform.rotation"),
// "transform.translation", "transform.translation.x",
// "transform.translation.y" or "path".
//
// It is made only from a string literal and checked while compiling: a
// misspelt path does not build, where a free string used to compile and
// then animate nothing at all.
class KeyPath
{
public:
    template <std::size_t N>
    consteval KeyPath(const char (&text)[N])
        : m_text(text)
        , m_property(propertyNamed(std::string_view(text, N - 1)))
    {
    }

    constexpr AnimatedProperty property() const { return m_property; }
    // The text as written: it names the animation in its layer, where a
    // second animation of the same key path replaces the first.
    QString text() const { return QString::fromLatin1(m_text); }
    constexpr std::string_view view() const { return m_text; }

    constexpr bool operator==(const KeyPath& other) const { return view() == other.view(); }

private:
    static consteval AnimatedProperty propertyNamed(std::string_view text)
    {
        struct Row {
            std::string_view text;
            AnimatedProperty property;
        };
        constexpr Row rows[] = {
            {"opacity", AnimatedProperty::opacity},
            {"position", AnimatedProperty::position},
            {"position.x", AnimatedProperty::positionX},
            {"position.y", AnimatedProperty::positionY},
            {"transform.scale", AnimatedProperty::scale},
            {"transform.scale.x", AnimatedProperty::scaleX},
            {"transform.scale.y", AnimatedProperty::scaleY},
            {"transform.rotation.z", AnimatedProperty::rotationZ},
            {"transform.rotation", AnimatedProperty::rotationZ},
            {"transform.translation", AnimatedProperty::translation},
            {"transform.translation.x", AnimatedProperty::translationX},
            {"transform.translation.y", AnimatedProperty::translationY},
            {"path", AnimatedProperty::path},
        };
        for (const Row& row : rows) {
            if (row.text == text)
                return row.property;
        }
        // Reaching this in a constant evaluation is the compile error.
        throw "not a key path an animation can drive";
    }

    const char* m_text;
    AnimatedProperty m_property;
};
