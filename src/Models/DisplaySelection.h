#pragma once

#include <QHashFunctions>
#include <QString>

// Which screens get a window: every screen, or the one screen with a given
// identifier. The stored form is "all" or the identifier itself.
class DisplaySelection
{
public:
    // Every screen.
    DisplaySelection() = default;

    static DisplaySelection all() { return DisplaySelection(); }
    static DisplaySelection screen(const QString& screenId);

    bool isAll() const { return m_all; }
    // The screen's identifier; empty for all.
    QString screenId() const { return m_screenId; }

    // "all", or the screen identifier.
    QString storageValue() const;
    // "all" gives all; every other text, the empty one included, names a screen.
    static DisplaySelection fromStorageValue(const QString& text);

    friend bool operator==(const DisplaySelection& a, const DisplaySelection& b)
    {
        return a.m_all == b.m_all && a.m_screenId == b.m_screenId;
    }
    friend bool operator!=(const DisplaySelection& a, const DisplaySelection& b) { return !(a == b); }

private:
    bool m_all = true;
    QString m_screenId; // always empty when m_all
};

inline size_t qHash(const DisplaySelection& selection, size_t seed = 0) noexcept
{
    return qHashMulti(seed, selection.isAll(), selection.screenId());
}
