#include "State/PetCues.h"

void PetCues::setLatest(Cue cue, const QDateTime& at)
{
    m_latest = Latest {cue, at};
    Q_EMIT latestChanged();
}

void PetCues::setFocusNap(bool nap)
{
    if (nap == m_focusNap)
        return;
    m_focusNap = nap;
    Q_EMIT focusNapChanged();
}
