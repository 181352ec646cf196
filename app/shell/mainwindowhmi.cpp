// The relay's front panel at a distance: the one HMI view of the window, wired to the device link, and
// its command.

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "devicelink/datathread.h"
#include "graphs/hmiview.h"

namespace area {
struct Hmi;
}

// The steps of the front panel.
template<> struct MainWindow::Steps<area::Hmi>
{
    static void showHmiView(MainWindow &mw);
};

void MainWindow::setupHmiView()
{
    // A window of its own, without a parent; the window's destructor deletes it.
    m_dialogs.hmiView = new HmiView;
    m_dialogs.hmiView->setColorSettings(&m_options.colorSettings);
    connect(m_dialogs.hmiView, &HmiView::requestFrameBufferData, m_worker, &DataThread::getFrameBufferData);
    connect(m_dialogs.hmiView, &HmiView::sendKeyEvent, m_worker, &DataThread::sendKeyPressEvent);
    connect(m_worker, &DataThread::frameBufferV1DataReceived, m_dialogs.hmiView, &HmiView::setFrameBufferV1Data);
    connect(m_worker, &DataThread::frameBufferV2DataReceived, m_dialogs.hmiView, &HmiView::setFrameBufferV2Data);
    connect(m_ui->actionHMI_View, &QAction::triggered, this, [this] { Steps<area::Hmi>::showHmiView(*this); });
}

void MainWindow::Steps<area::Hmi>::showHmiView(MainWindow &mw)
{
    mw.m_dialogs.hmiView->show();
    mw.m_dialogs.hmiView->move(50, 20);
    mw.m_dialogs.hmiView->showView();
}
