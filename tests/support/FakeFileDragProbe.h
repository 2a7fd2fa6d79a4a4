#pragma once

#include "Platform/FileDragProbe.h"

// Drags the test starts by hand, with or without files.
class FakeFileDragProbe : public FileDragProbe
{
    Q_OBJECT
public:
    using FileDragProbe::FileDragProbe;

    bool start() override
    {
        running = true;
        return true;
    }
    void stop() override { running = false; }
    quint64 changeCount() const override { return count; }
    bool carriesFiles() const override { return files; }
    quint32 latestDragTime() const override { return time; }

    void beginDrag(bool withFiles)
    {
        files = withFiles;
        ++count;
        if (running)
            Q_EMIT dragStarted();
    }

    quint64 count = 0;
    bool files = false;
    quint32 time = 0;
    bool running = false;
};
