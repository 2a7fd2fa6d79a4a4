#pragma once

#include "Platform/Volumes.h"

#include <QSemaphore>
#include <QStringList>
#include <deque>
#include <mutex>

// Mounted volumes scripted by the test. Each read() takes the next scripted
// reading (or the standing one when none is left); a reading with a gate
// waits until the test releases it, so tests can finish reads out of order.
class FakeVolumes : public Volumes
{
public:
    struct Reading {
        std::optional<std::vector<VolumeReading>> volumes;
        std::shared_ptr<QSemaphore> gate;
    };

    void script(Reading reading)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_scripted.push_back(std::move(reading));
    }
    void setStanding(std::optional<std::vector<VolumeReading>> volumes)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_standing = std::move(volumes);
    }
    int reads() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_reads;
    }
    void setEjectError(std::optional<QString> error)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ejectError = std::move(error);
    }
    QStringList ejected() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_ejected;
    }

    std::optional<std::vector<VolumeReading>> read() const override
    {
        Reading next;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_reads;
            if (m_scripted.empty()) {
                next.volumes = m_standing;
            } else {
                next = m_scripted.front();
                m_scripted.pop_front();
            }
        }
        if (next.gate)
            next.gate->acquire();
        return next.volumes;
    }
    std::optional<QString> eject(const QString& mountPoint) const override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ejected.append(mountPoint);
        return m_ejectError;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::deque<Reading> m_scripted;
    std::optional<std::vector<VolumeReading>> m_standing = std::vector<VolumeReading>();
    mutable int m_reads = 0;
    std::optional<QString> m_ejectError;
    mutable QStringList m_ejected;
};
