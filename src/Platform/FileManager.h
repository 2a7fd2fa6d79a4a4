#pragma once

#include <QString>

// Opening a file with its default application and showing it selected in
// the desktop's file manager.
class FileManager
{
public:
    virtual ~FileManager() = default;

    virtual void open(const QString& path) = 0;
    // Where the file manager cannot select a file, its folder is opened.
    virtual void reveal(const QString& path) = 0;

    static FileManager& system();
};
