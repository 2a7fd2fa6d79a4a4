#pragma once

#include <QDateTime>
#include <QObject>
#include <optional>

// The box through which other features tell the desktop pet what to do:
// the latest cue with the moment it was given, and whether a focus session
// asks the pet to nap. The wellbeing features write it; the pet reads it.
//
// Main thread only.
class PetCues : public QObject
{
    Q_OBJECT
public:
    enum class Cue { stretchBreak, drinkWater, celebrate };
    Q_ENUM(Cue)

    struct Latest {
        Cue cue = Cue::celebrate;
        QDateTime at;
        bool operator==(const Latest&) const = default;
    };

    using QObject::QObject;

    // The program's box (the Shell defines it).
    static PetCues& shared();

    const std::optional<Latest>& latest() const { return m_latest; }
    void setLatest(Cue cue, const QDateTime& at);

    bool focusNap() const { return m_focusNap; }
    void setFocusNap(bool nap);

Q_SIGNALS:
    void latestChanged();
    void focusNapChanged();

private:
    std::optional<Latest> m_latest;
    bool m_focusNap = false;
};
