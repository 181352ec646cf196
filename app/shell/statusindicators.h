#ifndef STATUSINDICATORS_H
#define STATUSINDICATORS_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include "connectioninfopopup.h"

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QToolButton>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

// The main window's status indicators: the tool bar with the connection bar (the lock button and
// its popup, the address box, the connect button, the live-edit switch and its labels, the
// recording mark, the access level), the safe-mode mark and the pending protection reset with its
// countdown. The window builds the widgets (its children) and keeps them up to date.
struct StatusIndicators
{
    // Set while the connected relay does not answer: when it last did. The values shown are from
    // then.
    QDateTime linkStalledSince;
    QWidget *toolBar = nullptr;
    QToolButton connectionInfoLock;
    ConnectionInfoPopup connectionInfo;
    QComboBox *addressBox = nullptr;
    QPushButton *connectButton = nullptr;
    QString connectText;
    QString disconnectText;
    QCheckBox *liveEditSwitch = nullptr;
    QLabel *liveEditNotAllowed = nullptr;
    QLabel *liveEditLabel = nullptr;
    QLabel *recording = nullptr;
    QLabel *accessLevel = nullptr;
    QList<QPixmap> accessLevelImages;
    QLabel *safeMode = nullptr;
    QWidget *protectionReset = nullptr;
    QLabel *protectionResetValue = nullptr;
    QPushButton *protectionResetNow = nullptr;
    QTimer *protectionResetTimer = nullptr;
};

#endif // STATUSINDICATORS_H
