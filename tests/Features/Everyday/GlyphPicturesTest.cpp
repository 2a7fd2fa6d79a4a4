/*
 * Compares characters painted through GlyphPictures with the same characters painted directly, and
 * counts how many pictures that takes. The first test paints both ways on identical canvases, over
 * the fonts, positions, scales and opacities listed, and limits the difference per colour channel.
 * The second plays a clock face's minute change frame by frame and reads picturesDrawn(), a count
 * that runs on across calls, so only differences between two readings mean anything.
 */
#include "Features/Everyday/GlyphPictures.h"
#include "Features/Everyday/ClockFaceRenderer.h"
#include "Render/Fonts.h"
#include "Ui/Palette.h"
#include "support/ImageDifference.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Each face's big time: its font, and the bold face's gradient.
struct TimeLook {
    // Used only to tell the looks apart in a failure message.
    const char* name;
    QFont font;
    bool gradient;
};

QList<TimeLook> timeLooks()
{
    using Design = Fonts::Design;
    return {
        {"classic", Fonts::font(84, QFont::Thin, Design::rounded), false},
        {"bold", Fonts::font(104, QFont::Black, Design::rounded), true},
        {"serif", Fonts::font(96, QFont::Light, Design::serif), false},
        {"mono", Fonts::font(80, QFont::Light, Design::monospaced), false},
    };
}

// A dark desktop with room for one character; density 2 is a screen's
// scale, painter scale 1.5 a widget's size scale.
QImage canvas(double density)
{
    // The pixel size grows with the density while the logical size stays 160 by 180, because the
    // ratio is set on the image. At density 2 that is 320 by 360 pixels, and positions in the
    // tests need no conversion.
    QImage image(QSize(int(160 * density), int(180 * density)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    image.fill(QColor(0x0B, 0x0C, 0x16));
    return image;
}

} // namespace

TEST(GlyphPictures, LooksAsTheCharacterDrawnDirectly)
{
    const QColor white(245, 246, 250);
    struct Place {
        double density;
        double scale;
        QPointF at;
    };
    // One whole-pixel position, then fractional ones, which end up between pixels: 10.3, 7.6
    // becomes 20.6, 15.2 at density 2, and 4.2, 3.9 becomes 6.3, 5.85 at scale 1.5.
    const Place places[] = {
        {1, 1, {10, 10}},
        {1, 1, {10.3, 7.6}},
        {2, 1, {10.3, 7.6}},
        {1, 1.5, {4.2, 3.9}},
    };
    for (const TimeLook& look : timeLooks()) {
        std::optional<QLinearGradient> gradient;
        if (look.gradient) {
            // The gradient spans the height of a "0" and starts at 0, 0, so it is relative to the
            // character and not to the canvas. The same one serves all three characters.
            const double height = EverydayText(QStringLiteral("0"), look.font, white).height();
            gradient.emplace(QPointF(0, 0), QPointF(0, height));
            gradient->setColorAt(0, white);
            gradient->setColorAt(1, QColor(245, 246, 250, 184));
        }
        for (const QString& character : {QStringLiteral("0"), QStringLiteral("7"), QStringLiteral(":")}) {
            const EverydayText text(character, look.font, white);
            for (const Place& place : places) {
                for (const double opacity : {1.0, 0.45}) {
                    QImage kept = canvas(place.density);
                    {
                        QPainter painter(&kept);
                        painter.scale(place.scale, place.scale);
                        GlyphPictures::paint(painter, text, place.at, gradient, opacity);
                    }
                    QImage direct = canvas(place.density);
                    {
                        QPainter painter(&direct);
                        // The hints are set here by hand because this side paints with a plain
                        // painter; the other side leaves them to GlyphPictures.
                        painter.setRenderHint(QPainter::Antialiasing);
                        painter.setRenderHint(QPainter::TextAntialiasing);
                        painter.scale(place.scale, place.scale);
                        if (gradient) {
                            // A copy is moved to the character's position, since the direct paint
                            // needs canvas coordinates. The original has to stay relative for the
                            // next place and opacity.
                            QLinearGradient placed = *gradient;
                            placed.setStart(place.at);
                            placed.setFinalStop(place.at + gradient->finalStop());
                            // With a gradient the opacity goes on the painter, which fades all its
                            // stops together. Plain text gets it through the alpha of its colour
                            // instead, and GlyphPictures has to match both.
                            painter.setOpacity(opacity);
                            text.paint(painter, place.at, placed);
                        } else {
                            QColor faded = white;
                            faded.setAlphaF(float(opacity));
                            EverydayText(character, look.font, faded).paint(painter, place.at);
                        }
                    }
                    // Placed to a 64th of a pixel: a few levels apart on
                    // the edges at most; a character a pixel off, or at
                    // another density, is a hundred or more.
                    EXPECT_LE(maxChannelDifference(kept, direct), 8)
                        << look.name << " " << character.toStdString() << " density " << place.density << " scale "
                        << place.scale << " at " << place.at.x() << "," << place.at.y() << " opacity " << opacity;
                }
            }
        }
    }
}

TEST(GlyphPictures, AMinuteRollDrawsEachCharacterOnce)
{
    // The changed characters move by whole pixels, so each of the old and
    // the new time needs one picture all the way; a second roll, none.
    ClockFaceRenderer::Inputs inputs;
    // The face shows 10:00 from this date, read in UTC, while the roll supplies 9:59 as the time
    // being left.
    inputs.palette = Palette::forMood(0.35, FocusState::off);
    inputs.date = QDateTime(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc());
    inputs.zone = QTimeZone::utc();
    inputs.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    const auto roll = [](const ClockFaceRenderer& renderer, double density) {
        QImage image(QSize(int(400 * density), int(240 * density)), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(density);
        // 41 frames take the progress from 0 to 1 with both ends included, so the resting
        // positions are painted too.
        for (int frame = 0; frame <= 40; ++frame) {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            ClockFaceRenderer::Motion motion;
            motion.progress = frame / 40.0;
            motion.previousTime = QStringLiteral("9:59");
            // The origin is fractional on purpose of the check: 12.5, 8.25 falls between pixels,
            // yet the offset is the same in each frame and should not call for new pictures.
            renderer.paint(painter, QPointF(12.5, 8.25), motion);
        }
    };
    for (const ClockFace face : {ClockFace::classic, ClockFace::bold, ClockFace::serif, ClockFace::mono}) {
        inputs.face = face;
        const ClockFaceRenderer renderer(inputs);
        for (const double density : {1.0, 2.0}) {
            // The count still includes pictures from earlier faces, densities and tests, so the
            // reading before the roll is subtracted.
            const int before = GlyphPictures::picturesDrawn();
            // Nine is five characters of the new time plus four of the old. It is an upper limit,
            // since repeated characters such as the zeros may share a picture.
            roll(renderer, density);
            // "10:00" and "9:59": at most five and four characters.
            EXPECT_LE(GlyphPictures::picturesDrawn() - before, 9) << int(face) << " density " << density;
            const int after = GlyphPictures::picturesDrawn();
            // The same roll again must find all its pictures kept, so here the count has to be
            // equal, not merely small.
            roll(renderer, density);
            EXPECT_EQ(GlyphPictures::picturesDrawn(), after) << int(face) << " density " << density;
        }
    }
}
