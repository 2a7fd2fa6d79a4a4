#pragma once

#include "Core/RawValue.h"

#include <QDateTime>
#include <QObject>
#include <optional>

// The cue box through which the wellbeing features tell the desktop pet what
// just happened (a break, a glass of water, something to celebrate) and
// whether a focus session is running. One box per run, made by the Shell and
// handed to both sides; nothing is kept between runs.
//
// A reader recognises a new cue by its date, not its value: posting the same
// cue twice is two cues. Only the last of several cues between two reads is
// seen, and cues carry no expiry (the reader decides how old is too old).
class PetCues : public QObject
{
    Q_OBJECT
public:
    enum class Cue { stretchBreak, drinkWater, celebrate };

    struct Posted {
        Cue cue;
        QDateTime at;
        bool operator==(const Posted&) const = default;
    };

    using QObject::QObject;

    const std::optional<Posted>& latest() const { return m_latest; }
    // Replaces the latest cue, also with the same cue, and signals.
    void post(Cue cue, const QDateTime& at);

    bool focusNap() const { return m_focusNap; }
    // Signals only when the value changes.
    void setFocusNap(bool nap);

Q_SIGNALS:
    void latestChanged();
    void focusNapChanged();

private:
    std::optional<Posted> m_latest;
    bool m_focusNap = false;
};

QString rawValue(PetCues::Cue cue);
template <> std::optional<PetCues::Cue> fromRawValue<PetCues::Cue>(const QString& text);
template <> const std::vector<PetCues::Cue>& allCasesOf<PetCues::Cue>();
