#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class Defaults;

// The folders the photo memories read: the Pictures folder, always first,
// then the folders the user added ("zelt.memories.folders", absolute paths).
//
// An added folder is stored in its canonical form, so one folder reached by
// two spellings (a trailing slash, a symbolic link) is indexed once; a folder
// already covered by another one on the list (Pictures itself, a folder
// inside an added one) is not added again, and adding a folder that holds
// added ones takes their place.
class PhotoFolders : public QObject
{
    Q_OBJECT
public:
    enum class AddResult { added, alreadyIncluded, notAFolder };

    PhotoFolders(Defaults& defaults, QString pictures, QObject* parent = nullptr);

    QString pictures() const { return m_pictures; }
    // The stored folders, in the order they were added.
    QStringList added() const;
    // Pictures (when known) and then the added folders: what is indexed.
    QStringList all() const;

    AddResult add(const QString& folder);
    // False when the folder is not on the list.
    bool remove(const QString& folder);

Q_SIGNALS:
    // The list changed: what was indexed may have to be read or dropped.
    void changed();

private:
    void store(const QStringList& folders);

    Defaults& m_defaults;
    QString m_pictures;
};
