/*
 * Holds the latest cue and the focus nap flag for their readers, signalling after each store so a
 * slot reads the new value, and converts cues to and from their text names.
 */
#include "State/PetCues.h"

void PetCues::post(Cue cue, const QDateTime& at)
{
    m_latest = Posted {cue, at};
    Q_EMIT latestChanged();
}

void PetCues::setFocusNap(bool nap)
{
    if (m_focusNap == nap)
        return;
    m_focusNap = nap;
    Q_EMIT focusNapChanged();
}

QString rawValue(PetCues::Cue cue)
{
    switch (cue) {
    case PetCues::Cue::stretchBreak:
        return QStringLiteral("stretchBreak");
    case PetCues::Cue::drinkWater:
        return QStringLiteral("drinkWater");
    case PetCues::Cue::celebrate:
        return QStringLiteral("celebrate");
    }
    // Reached only by a value outside the enum, since each case returns above.
    return QString();
}

template <> std::optional<PetCues::Cue> fromRawValue<PetCues::Cue>(const QString& text)
{
    return RawValues::match(allCasesOf<PetCues::Cue>(), text);
}

template <> const std::vector<PetCues::Cue>& allCasesOf<PetCues::Cue>()
{
    // fromRawValue() searches this list, so a new cue must be added here to be readable from text.
    static const std::vector<PetCues::Cue> cases
        = {PetCues::Cue::stretchBreak, PetCues::Cue::drinkWater, PetCues::Cue::celebrate};
    return cases;
}
