#pragma once

#include <QHashFunctions>
#include <QSet>
#include <QString>

// Which desktops (1-based indices) a window is pinned to: every desktop, or
// a set of them. The stored form is "all" or the indices in ascending order,
// joined by commas.
class DesktopSelection
{
public:
    // Every desktop.
    DesktopSelection() = default;

    static DesktopSelection all() { return DesktopSelection(); }
    static DesktopSelection desktops(const QSet<int>& indices);

    bool isAll() const { return m_all; }
    // The chosen indices; empty for all.
    QSet<int> desktops() const { return m_desktops; }

    // "all", or the indices sorted ascending and joined by "," with no
    // blanks; an empty set gives the empty text.
    QString storageValue() const;
    // Splits at ",", drops empty fields and every field that is not a whole
    // decimal number (no trimming: " 1" is dropped). No number left gives all,
    // so "all", ",," and "" all read as all.
    static DesktopSelection fromStorageValue(const QString& text);

    friend bool operator==(const DesktopSelection& a, const DesktopSelection& b)
    {
        return a.m_all == b.m_all && a.m_desktops == b.m_desktops;
    }
    friend bool operator!=(const DesktopSelection& a, const DesktopSelection& b) { return !(a == b); }

private:
    bool m_all = true;
    QSet<int> m_desktops; // always empty when m_all
};

inline size_t qHash(const DesktopSelection& selection, size_t seed = 0) noexcept
{
    return qHashMulti(seed, selection.isAll(), selection.desktops());
}
