/*
 * Checks the readers that take a typed value out of loosely typed JSON. They give nullopt for a
 * wrong type instead of converting it, so the number 42 does not become the text "42".
 */
#include "Core/JsonFields.h"

#include <QJsonArray>
#include <gtest/gtest.h>

TEST(JsonFields, TextIsOnlyAString)
{
    struct Case {
        const char* name;
        QJsonValue value;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {"string", QJsonValue(QStringLiteral("Lisbon")), QStringLiteral("Lisbon")},
        {"empty string is still text", QJsonValue(QString()), QString()},
        {"number", QJsonValue(42), std::nullopt},
        {"bool", QJsonValue(true), std::nullopt},
        {"null", QJsonValue(QJsonValue::Null), std::nullopt},
        {"missing", QJsonValue(QJsonValue::Undefined), std::nullopt},
        {"array of text", QJsonArray {QStringLiteral("a")}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonFields::text(c.value), c.text) << c.name;
        // Reads the same value again through an object. Inserting an Undefined value into a
        // QJsonObject stores no key, so the "missing" row tests an absent field here.
        const QJsonObject object {{QStringLiteral("field"), c.value}};
        EXPECT_EQ(JsonFields::textAt(object, "field"), c.text) << c.name;
    }
    EXPECT_EQ(JsonFields::textAt(QJsonObject(), "field"), std::nullopt);
}

// Stricter than text: the string must also parse as a UUID, and the null UUID counts as none.
// Letter case and braces make no difference to the result.
TEST(JsonFields, UuidNeedsTextThatNamesOne)
{
    const QUuid id = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    struct Case {
        const char* name;
        QJsonValue value;
        std::optional<QUuid> uuid;
    };
    const Case cases[] = {
        {"upper case", QJsonValue(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")), id},
        {"lower case in braces", QJsonValue(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")), id},
        {"null uuid", QJsonValue(QStringLiteral("00000000-0000-0000-0000-000000000000")), std::nullopt},
        {"not a uuid", QJsonValue(QStringLiteral("0F8FAD5B")), std::nullopt},
        {"empty", QJsonValue(QString()), std::nullopt},
        {"number", QJsonValue(7), std::nullopt},
        {"missing", QJsonValue(QJsonValue::Undefined), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonFields::uuid(c.value), c.uuid) << c.name;
}
