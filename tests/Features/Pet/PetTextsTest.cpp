/*
 * Pins display names to the capitalised raw values, with one sample per enum, and the exact
 * wording of one description.
 */
#include "Features/Pet/PetTexts.h"

#include <gtest/gtest.h>

TEST(PetTexts, NamesAreTheRawValuesCapitalised)
{
    EXPECT_EQ(PetTexts::name(PetKind::turtle), QStringLiteral("Turtle"));
    EXPECT_EQ(PetTexts::name(PetStyle::silhouette), QStringLiteral("Silhouette"));
    EXPECT_EQ(PetTexts::name(PetSize::medium), QStringLiteral("Medium"));
    EXPECT_EQ(PetTexts::description(PetKind::monkey), QStringLiteral("Knuckle walks, sits, scratches."));
}
