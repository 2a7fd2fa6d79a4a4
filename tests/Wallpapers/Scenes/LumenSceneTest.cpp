#include "Wallpapers/Scenes/LumenScene.h"
#include "Render/GradientLayer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <gtest/gtest.h>

TEST(LumenScene, FieldRadiiFollowTheWidthOnlyOnWideScreens)
{
    struct Case {
        QSizeF size;
        double A;
        double B;
    };
    const Case cases[] = {
        {QSizeF(1440, 900), 1080, 900}, // 0.75 w once w >= 1.6 h
        {QSizeF(900, 900), 1080, 900}, // square: 1.2 h and h
        {QSizeF(3000, 900), 2250, 1260}, // 0.42 w once w >= h / 0.42
    };
    for (const Case& c : cases) {
        WallpaperCanvas canvas(c.size, 1, 1);
        LumenScene::build(canvas);
        const auto& field = dynamic_cast<const GradientLayer&>(*canvas.root()->sublayers()[1]);
        EXPECT_NEAR(field.frame().width(), 2 * c.A * 0.75, 1e-9) << c.size.width();
        EXPECT_NEAR(field.frame().height(), 2 * c.B * 0.75, 1e-9) << c.size.width();
        // A solid core out to 0.12 of the radius, then the soft ramp.
        ASSERT_EQ(field.locations().size(), 12);
        EXPECT_DOUBLE_EQ(field.locations()[1], 0.12);
        EXPECT_NEAR(field.colors()[0].alphaF(), 0.8, 1e-3);
        // Field 6 sits on the top-right corner.
        EXPECT_EQ(canvas.root()->sublayers()[7]->frame().center(), QPointF(c.size.width(), 0));
    }
}
