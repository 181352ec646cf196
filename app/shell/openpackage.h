#ifndef OPENPACKAGE_H
#define OPENPACKAGE_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include <QList>
#include <QString>
#include <QStringList>

// The main window's side of the open settings package (the package's own state and steps are
// SettingsPackage's): whether one is loaded, what loading kept of its members for the panel and
// dialogs that show them, and the change marks of its logic and recorder configuration.
class OpenPackage
{
public:
    // A package is loaded; closing it clears this.
    bool isFileOpen() const { return m_fileOpen; }
    void setFileOpen(bool open) { m_fileOpen = open; }

    // What loading keeps of the unpacked package in `workDirectory`: the IEC 61850 file, the time
    // zone, the timer text (`error` says why it could not be read), and the DI configurator's
    // input numbers from the description's "list_input" entries.
    void readCidFile(const QString &workDirectory);
    void readTimeZone(const QString &workDirectory);
    void readTimerConfig(const QString &workDirectory, QString *error);
    void takeDigitalInputs(const QStringList &inputEntries);
    // Closing the package forgets what loading kept.
    void forgetMembers();
    QString packageCidFile() const { return m_cidFile; }
    QString packageTimeZone() const { return m_timeZone; }
    QString packageTimerConfig() const { return m_timerConfig; }
    QList<int> packageDigitalInputs() const { return m_digitalInputs; }

    // The logic and the recorder configuration were changed in the package since the relay last
    // took them: writing the changed settings offers them.
    bool isLogicModified() const { return m_logicModified; }
    bool isDrecModified() const { return m_drecModified; }
    void markLogicModified() { m_logicModified = true; }
    void markDrecModified() { m_drecModified = true; }
    // The relay's answer to the logic or the recorder configuration sent: the mark goes only when
    // it accepted them.
    void logicAnswered(bool accepted);
    void drecAnswered(bool accepted);

private:
    bool m_fileOpen = false;
    QString m_cidFile;
    QString m_timeZone;
    QString m_timerConfig;
    QList<int> m_digitalInputs;
    bool m_logicModified = false;
    bool m_drecModified = false;
};

#endif // OPENPACKAGE_H
