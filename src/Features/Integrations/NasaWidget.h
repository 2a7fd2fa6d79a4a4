#pragma once

#include "Ui/DrawnContentView.h"
#include "Ui/Palette.h"

#include <QByteArray>
#include <QImage>
#include <optional>

class AppState;

// The picture of the day: a caption, the picture cut to fill a rounded frame
// when its bytes decode, and its title. Draws nothing while no picture is
// known. The bytes are decoded once, when the record changes.
class NasaWidget : public DrawnContentView
{
    Q_OBJECT
public:
    NasaWidget(const Palette& palette, const AppState& state, QWidget* parent = nullptr);

    // Image bytes decoded and cut to fill width x height points (centred) at
    // twice that many pixels; a null image when they do not decode.
    static QImage pictureToFill(const QByteArray& bytes, const QSize& points);

    bool hasPicture() const { return !m_picture.isNull(); }

    static constexpr int kMaxWidth = 280;
    static constexpr int kPictureWidth = 260;
    static constexpr int kPictureHeight = 150;
    static constexpr int kTitleWidth = 260;
    static constexpr int kRowSpacing = 8;
    static constexpr int kTitleLines = 2;

protected:
    int preferredWidth() const override;
    Drawing draw(int width) const override;

private:
    struct Content {
        QString title;
        std::optional<QByteArray> imageData;
        bool operator==(const Content&) const = default;
    };
    static std::optional<Content> content(const AppState& state);
    void refresh();
    void apply(std::optional<Content> content);

    Palette m_palette;
    const AppState& m_state;
    std::optional<Content> m_content;
    QImage m_picture;
};
