#pragma once

#include "Platform/FileManager.h"

#include <QStringList>

// Records the files asked to be opened and revealed.
class FakeFileManager : public FileManager
{
public:
    void open(const QString& path) override { opened.append(path); }
    void reveal(const QString& path) override { revealed.append(path); }

    QStringList opened;
    QStringList revealed;
};
