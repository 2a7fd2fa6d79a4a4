#pragma once

#include "Features/Connected/PhotoFolders.h"

#include <QList>
#include <QWidget>
#include <functional>

class MemoriesStore;
class SettingPermissionRow;
class SettingsButton;
class SettingsGroup;
class SettingsRow;
class SettingsText;

// The photo memories in the Permissions tab: whether Kivo may read the
// photos (with "Allow" while it may not: a refusal is undone here), then
// where it looks: the Pictures folder, the folders the user added (each
// with a Remove button) and "Add Folder…", which asks for a folder with the
// desktop's folder chooser. Every change goes straight to the list, which
// the memories follow: a new folder is indexed, a removed one's photos
// leave the index.
class PhotoFoldersCard : public QWidget
{
    Q_OBJECT
public:
    // Asks the user for a folder; an empty answer means none was chosen.
    using ChooseFolder = std::function<QString(QWidget* parent)>;

    // chooseFolder: null uses the desktop's folder chooser. memories, when
    // given, adds the permission row and outlives the card.
    PhotoFoldersCard(
        PhotoFolders& folders, MemoriesStore* memories, ChooseFolder chooseFolder = {}, QWidget* parent = nullptr);

    static QString title();
    static QString footer();

    // The listed folders, Pictures first.
    QStringList listedFolders() const;
    // The Remove button of an added folder; null for Pictures and unknown
    // folders.
    SettingsButton* removeButton(const QString& folder) const;
    SettingsButton* addButton() const { return m_add; }
    // Why the last folder chosen was not added; empty after a success.
    QString note() const;
    // The Photos permission row; null without the memories.
    SettingPermissionRow* permissionRow() const { return m_permission; }

private:
    void rebuild();
    void chooseAndAdd();

    PhotoFolders& m_folders;
    MemoriesStore* m_memories;
    SettingPermissionRow* m_permission = nullptr;
    ChooseFolder m_choose;
    SettingsGroup* m_group;
    QList<SettingsRow*> m_rows;
    SettingsButton* m_add;
    SettingsText* m_note;
    QWidget* m_addRow;
};
