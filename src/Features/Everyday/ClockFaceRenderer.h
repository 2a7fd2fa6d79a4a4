#pragma once

#include "Features/Everyday/AnalogDial.h"
#include "Features/Everyday/ClockFace.h"
#include "Features/Everyday/EverydayText.h"
#include "Features/Everyday/HolidayGreeting.h"
#include "Features/Everyday/SoftShadow.h"
#include "Ui/Palette.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <optional>
#include <vector>

class QPainter;

// A minute change in motion: the big time's changed digits roll up from the
// previous time (progress 0 to 1), and the dial's hands stand at the given
// angles while they spring forward.
struct ClockFaceMotion {
    double progress = 1;
    QString previousTime;
    std::optional<std::pair<double, double>> handAngles; // hour, minute
};

// One clock face laid out for one minute: the time, the date and the greeting
// line in the look of the face, at its natural size (texts never wrap or
// cut). The clock widget draws it on the desktop and in the notch; the
// options panel draws small previews of all five.
class ClockFaceRenderer
{
public:
    struct Inputs {
        ClockFace face = ClockFace::classic;
        Palette palette;
        QDateTime date;
        bool use24h = false;
        // The holiday greeting that applies now, if any (Holidays::greeting).
        std::optional<HolidayGreeting> holiday;
        QTimeZone zone = QTimeZone::systemTimeZone();
        QLocale locale = QLocale::system();
    };

    // What the layout put where, for the tests and for the animation of the
    // big digits.
    struct Piece {
        enum class Kind { text, symbol, rule, dial };
        Kind kind = Kind::text;
        QRectF rect;
        EverydayText text; // text pieces
        QString symbol; // symbol pieces
        QColor colour; // symbol and rule pieces
        std::optional<QLinearGradient> gradient; // a text filled with a gradient
        double shadowRadius = 0;
        QPointF shadowOffset;
        QColor shadowColour;
        bool isTime = false; // the big time of a digital face
    };

    explicit ClockFaceRenderer(const Inputs& inputs);

    const Inputs& inputs() const { return m_inputs; }
    QSizeF size() const { return m_size; }
    const std::vector<Piece>& pieces() const { return m_pieces; }

    // The text pieces of the face.
    QString time() const; // "HH:mm" or "h:mm"
    std::optional<QString> period() const; // the locale's AM/PM in 12-hour mode
    QString greetingText() const;
    // The mono face's last line: week, day of the year, days in the year, days to go.
    QString monoCounts() const;
    // The analog face's dial, when the face is analog.
    const std::optional<AnalogDial>& dial() const { return m_dial; }
    QPointF dialTopLeft() const { return m_dialTopLeft; }

    using Motion = ClockFaceMotion;

    // Draws the face with its top-left corner at topLeft.
    void paint(QPainter& painter, const QPointF& topLeft, const Motion& motion = Motion()) const;

private:
    void layout();
    void paintTime(QPainter& painter, const Piece& piece, const QPointF& at, const Motion& motion) const;

    Inputs m_inputs;
    QSizeF m_size;
    std::vector<Piece> m_pieces;
    std::optional<AnalogDial> m_dial;
    QPointF m_dialTopLeft;
    // The big time's shadow, the same for every frame of the minute's roll
    // (which redraws the face some forty times): blurred once per place and
    // scale.
    struct TimeShadow {
        QPointF at;
        SoftShadow::Picture picture;
    };
    mutable std::optional<TimeShadow> m_timeShadow;
};
