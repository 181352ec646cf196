#ifndef WINDOWOPTIONS_H
#define WINDOWOPTIONS_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include "relaysession.h"
#include "base/colorsettings.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QTranslator;

// The main window's options as the settings dialog and the stored settings give them: the relay
// port, the page refresh, the look of the pages, the colours, the language with its translation
// files, the side bar's state and the folders of settings files, records and the work directory.
struct WindowOptions
{
    // The translation files of an edition: six lists (program, gateway panel, IEC 61850 panel,
    // Modbus register-map panel, older logic editor, newer logic editor), indexed by language.
    static QList<QStringList> translationListsFor(int edition);
    // `index` when the edition has a language of that index, else 0 (the first language).
    int validLanguage(int index) const;
    // The edition's colour theme (lumo.kxc, orvo.kxc or varda.kxc) in the theme folder; empty for an
    // edition with the program's own colours.
    static QString colorThemeFile(int edition);
    // The folder of the edition colour themes: color_themes in the program's own folder, where its data
    // files are installed, never one relative to the current folder. Tests give their own; an empty
    // folder gives back the program's.
    static void setColorThemeFolder(const QString &folder);

    int devicePort = RelaySession::DefaultPort;
    // The refresh of the page on screen (ms).
    int updateInterval = 3000;
    bool allowScrollCb = false;
    bool compressedMode = true;
    bool hTabsOnly = true;
    int gaugeType = 0;
    bool useSystemColors = false;
    ColorSettings colorSettings;
    bool sidebarMinimized = false;

    int languageIndex = 0;
    // The edition's translation files, one list per translated part, indexed by language.
    QList<QStringList> translationLists;
    // One translator per list (the window's children).
    QList<QTranslator *> translators;

    // Where packages are kept, where records go, and the folder of the work directory.
    QString settingFilesPath;
    QString drFilesPath;
    QString tempPath;

    // The folder a file dialog of one kind ("open", "save", "import", ...) starts in: the folder of
    // the file last chosen in that kind while it still exists, else `fallback` when given, else the
    // settings-file folder (either made when missing, so that a fresh install does not start in the
    // program's own folder).
    QString dialogFolder(const QString &kind, const QString &fallback = QString()) const;
    // Remembers the folder of `chosenFile` for the kind; an empty path (a cancelled dialog) is none.
    void rememberDialogFolder(const QString &kind, const QString &chosenFile);
    // Last folders by kind, as the stored settings keep them.
    QMap<QString, QString> dialogFolders;
};

#endif // WINDOWOPTIONS_H
