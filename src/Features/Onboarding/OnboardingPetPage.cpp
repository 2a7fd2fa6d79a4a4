/*
 * Offers two pets as cards and a button that turns the pet off. Clicks only write to the
 * preferences; the store's change signals call refresh(), which sets the cards and the button's
 * text from the stored values. The page keeps no selection of its own, so it also follows changes
 * made elsewhere. The portraits come from a factory supplied by the caller.
 */
#include "Features/Onboarding/OnboardingPetPage.h"

#include "Features/Onboarding/OnboardingStyle.h"
#include "Features/Onboarding/OnboardingTourLayout.h"
#include "State/PreferencesStore.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One pet to pick: its portrait and name on a card that outlines itself in
// the accent when chosen.
class PetCard : public QAbstractButton
{
public:
    // Takes over the portrait, which may be null. The class adds no signals, so users connect to
    // the clicked signal of QAbstractButton.
    PetCard(const QString& name, const QColor& tint, QWidget* portrait, QWidget* parent)
        : QAbstractButton(parent)
        , m_tint(tint)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(name);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 8);
        column->setSpacing(6);
        auto* frame = new QWidget(this);
        frame->setFixedSize(150, 110);
        // Lets a click on the picture reach the card, which is the button; the name label below
        // needs the same.
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (portrait) {
            // The portrait was made without a parent; the frame now owns it and sets its size.
            // Without a portrait the frame still takes 150 by 110, so both cards stay equally
            // tall.
            portrait->setParent(frame);
            portrait->setGeometry(frame->rect());
        }
        column->addWidget(frame, 0, Qt::AlignHCenter);
        m_name = OnboardingStyle::label(name, 12.5, QFont::DemiBold, 0.7, this);
        m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(m_name);
    }

    // Changes only the look; the preferences decide which card is selected, and refresh() passes
    // that on.
    void setSelected(bool selected)
    {
        m_selected = selected;
        OnboardingStyle::setLabelColor(m_name, OnboardingStyle::white(selected ? 1.0 : 0.7));
        update();
    }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half of the widest edge, 1.5, so the selected outline is not cut off at the widget's
        // border.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.setPen(Qt::NoPen);
        painter.setBrush(OnboardingStyle::white(m_selected ? 0.12 : 0.05));
        painter.drawRoundedRect(box, 16, 16);
        QColor edge = m_tint;
        edge.setAlphaF(0.85f);
        // Keyboard focus brightens the edge of an unselected card only; a selected one keeps its
        // accent edge either way.
        painter.setPen(m_selected ? QPen(edge, 1.5) : QPen(OnboardingStyle::white(hasFocus() ? 0.3 : 0.07), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 16, 16);
    }

private:
    QColor m_tint;
    QLabel* m_name;
    bool m_selected = false;
};

} // namespace

OnboardingPetPage::OnboardingPetPage(
    const QColor& tint, PreferencesStore& prefs, PortraitFactory makePortrait, QWidget* parent)
    : QWidget(parent)
    , m_tint(tint)
    , m_prefs(prefs)
{
    auto* cards = new QWidget;
    auto* row = new QHBoxLayout(cards);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const std::pair<PetKind, const char*> pets[] = {{PetKind::cat, "Cat"}, {PetKind::dog, "Dog"}};
    for (const auto& [kind, name] : pets) {
        // An empty factory is allowed, and the card then shows just the name.
        QWidget* portrait = makePortrait ? makePortrait(kind, tint, nullptr) : nullptr;
        auto* card = new PetCard(QString::fromLatin1(name), tint, portrait, cards);
        card->setObjectName(QStringLiteral("pet.") + rawValue(kind));
        // The kind is copied into the lambda, because the array it comes from is gone once the
        // constructor returns.
        connect(card, &QAbstractButton::clicked, this, [this, kind = kind] {
            // The kind goes first, so whatever reacts to the pet being turned on already finds the
            // right one. Clicking the selected card again leaves the pet on.
            m_prefs.setPetKind(kind);
            m_prefs.setPetEnabled(true);
        });
        row->addWidget(card);
        m_cards.emplace_back(kind, card);
    }

    auto* controls = new QWidget;
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_off = new QPushButton(controls);
    m_off->setObjectName(QStringLiteral("petOff"));
    m_off->setFlat(true);
    m_off->setCursor(Qt::PointingHandCursor);
    m_off->setFont(OnboardingStyle::font(12, QFont::Medium));
    m_off->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,128); border: none; }"));
    // Leaves the stored kind alone, so turning the pet on elsewhere can bring the same one back.
    connect(m_off, &QPushButton::clicked, this, [this] { m_prefs.setPetEnabled(false); });
    column->addWidget(m_off, 0, Qt::AlignHCenter);
    column->addWidget(OnboardingStyle::label(
        QStringLiteral("Fox, rabbit, monkey, turtle and three more styles"), 11.5, QFont::Normal, 0.5, controls));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingTourLayout(QStringLiteral("A little friend"),
        QStringLiteral("A pet that walks along the bottom of your screen. It naps while you focus, stretches at "
                       "break time and reminds you to drink."),
        cards, controls, this));
    connect(&prefs, &PreferencesStore::petEnabledChanged, this, &OnboardingPetPage::refresh);
    connect(&prefs, &PreferencesStore::petKindChanged, this, &OnboardingPetPage::refresh);
    // Must follow the creation of the cards and the off button, since refresh() uses both.
    refresh();
}

QWidget* OnboardingPetPage::card(PetKind kind) const
{
    for (const auto& [each, card] : m_cards) {
        if (each == kind)
            return card;
    }
    return nullptr;
}

bool OnboardingPetPage::isSelected(PetKind kind) const
{
    // A kind stays stored while the pet is off, so both tests are needed. With a stored kind other
    // than cat or dog, neither card is selected.
    return m_prefs.petEnabled() && m_prefs.petKind() == kind;
}

void OnboardingPetPage::refresh()
{
    for (const auto& [kind, card] : m_cards)
        static_cast<PetCard*>(card)->setSelected(isSelected(kind));
    m_off->setText(m_prefs.petEnabled() ? QStringLiteral("No pet for now") : QStringLiteral("Maybe later"));
}
