/*
 * Builds the greeting page from top to bottom in one constructor: the logo, the titles, a centred
 * row of pills and a privacy line with its lock. The tourOnly flag affects only the title and
 * subtitle, while the accent goes to the logo's glow and the pills' symbols. WelcomeLogo paints
 * itself and pillLook gives the pills their common look. Nothing is kept in members, so a new
 * accent or mode takes a new step.
 */
#include "Features/Onboarding/WelcomeStep.h"

#include "Features/Onboarding/OnboardingChip.h"
#include "Features/Onboarding/OnboardingStyle.h"
#include "Features/Onboarding/OnboardingTexts.h"
#include "Surface/Settings/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

// The logo over a glow of the accent.
class WelcomeLogo : public QWidget
{
public:
    // The SVG is loaded once here and the renderer kept, so a repaint does not parse it again.
    WelcomeLogo(const QColor& accent, QWidget* parent)
        : QWidget(parent)
        , m_accent(accent)
        , m_logo(QStringLiteral(":/icons/app-logo.svg"))
    {
        setFixedSize(124, 124);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor glow = m_accent;
        glow.setAlphaF(0.35f);
        const QPointF centre = QRectF(rect()).center();
        // The glow goes down first, so the logo lies on top of it.
        OnboardingStyle::paintGlow(painter, centre, 96, 18, glow);
        QRectF box(0, 0, 88, 88);
        box.moveCenter(centre);
        QSizeF size = m_logo.defaultSize();
        // Finds the largest size within 88 by 88 that keeps the logo's proportions: a drawing of
        // 200 by 100 would become 88 by 44. Rendering straight into the square box would stretch
        // it.
        size.scale(box.size(), Qt::KeepAspectRatio);
        QRectF fitted(QPointF(), size);
        fitted.moveCenter(centre);
        m_logo.render(&painter, fitted);
    }

private:
    QColor m_accent;
    QSvgRenderer m_logo;
};

// Everything but the symbol and its colour is fixed here, so the pills stay alike; a change of
// font or padding reaches all of them.
OnboardingChip::Look pillLook(const QString& symbol, const QColor& accent)
{
    OnboardingChip::Look look;
    look.symbol = symbol;
    look.symbolSize = 10.5;
    look.symbolColor = accent;
    look.font = OnboardingStyle::font(11.5, QFont::Medium);
    look.textColor = OnboardingStyle::white(0.8);
    look.fill = OnboardingStyle::white(0.07);
    look.border = OnboardingStyle::white(0.08);
    look.padX = 10;
    look.padY = 6;
    return look;
}

} // namespace

WelcomeStep::WelcomeStep(bool tourOnly, const QColor& accent, QWidget* parent)
    : QWidget(parent)
{
    auto* column = OnboardingStyle::stepColumn(this, 18);
    column->addWidget(new WelcomeLogo(accent, this), 0, Qt::AlignHCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(10);
    auto* title = OnboardingStyle::label(OnboardingTexts::welcomeTitle(tourOnly), 28, QFont::DemiBold, 1, this);
    title->setObjectName(QStringLiteral("welcomeTitle"));
    titles->addWidget(title);
    auto* subtitle
        = OnboardingStyle::label(OnboardingTexts::welcomeSubtitle(tourOnly), 14.5, QFont::Light, 0.72, this, true);
    subtitle->setContentsMargins(6, 0, 6, 0);
    titles->addWidget(subtitle);
    column->addLayout(titles);

    auto* pills = new QHBoxLayout;
    pills->setContentsMargins(0, 4, 0, 0);
    pills->setSpacing(8);
    // This stretch and the one after the loop share the spare width equally, which centres the
    // pills.
    pills->addStretch(1);
    const std::pair<const char*, const char*> pillTexts[] = {
        {"sparkles", "Live wallpapers"},
        {"rectangle.topthird.inset.filled", "Notch widgets"},
        {"pawprint.fill", "A desk pet"},
    };
    // Each pair holds the symbol first and the text second, the reverse of the order the chip
    // takes them in. Both are read as Latin-1, so a character outside it would come out garbled.
    for (const auto& [symbol, text] : pillTexts) {
        pills->addWidget(
            new OnboardingChip(QString::fromLatin1(text), pillLook(QString::fromLatin1(symbol), accent), false, this));
    }
    pills->addStretch(1);
    column->addLayout(pills);

    auto* privacy = new QHBoxLayout;
    privacy->setContentsMargins(0, 6, 0, 0);
    privacy->setSpacing(6);
    auto* lock = new SymbolView(QStringLiteral("lock.fill"), 10, SettingsStyle::Tone::secondary, this);
    // The same 0.45 is given to the label beside it; change both together to keep the lock and the
    // text matched.
    lock->setFixedColor(OnboardingStyle::white(0.45));
    auto* line = OnboardingStyle::label(
        OnboardingTexts::privacyLine(), 11.5, QFont::Normal, 0.45, this, true, Qt::AlignLeft | Qt::AlignTop);
    line->setObjectName(QStringLiteral("privacyLine"));
    // The lock stays beside the first line of the text, the pair centred.
    line->setFixedWidth(380);
    privacy->addStretch(1);
    privacy->addWidget(lock, 0, Qt::AlignTop);
    privacy->addWidget(line);
    privacy->addStretch(1);
    column->addLayout(privacy);
    column->addStretch(1);
}
