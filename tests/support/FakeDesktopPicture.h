#pragma once

#include "Platform/DesktopPicture.h"

#include <QList>

// The desktop's picture and the compositing manager, set by a test; the
// areas asked for are recorded.
class FakeDesktopPicture : public DesktopPicture
{
    Q_OBJECT
public:
    using DesktopPicture::DesktopPicture;

    bool windowsSeeThrough() const override { return m_seeThrough; }
    QImage picture(const QRect& area) const override
    {
        asked.append(area);
        return m_whole.isNull() ? QImage() : m_whole.copy(area);
    }

    void setSeeThrough(bool seeThrough)
    {
        m_seeThrough = seeThrough;
        emit changed();
    }
    void setWhole(const QImage& whole)
    {
        m_whole = whole;
        emit changed();
    }

    mutable QList<QRect> asked;

private:
    bool m_seeThrough = false;
    QImage m_whole;
};
