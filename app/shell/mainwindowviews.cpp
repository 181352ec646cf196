// The main window's central area: the page widgets built from the relay's GUI description, the
// page on screen and what the pages ask of the window.

#include "mainwindow.h"

#include "settingsdialog.h"

#include <QTreeWidgetItem>

QString MainWindow::dateFormat() const
{
    const QString format = settingsDialog->dateFormat;
    return format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format;
}

void MainWindow::registerViewWidget(QWidget *widget)
{
    if (!widget)
        return;
    // Widgets that are gone leave no dangling entry behind.
    viewWidgets.erase(
        std::remove_if(viewWidgets.begin(), viewWidgets.end(), [](const QPointer<QWidget> &w) { return w.isNull(); }),
        viewWidgets.end());
    viewWidgets.append(widget);
}

QList<QWidget *> MainWindow::viewWidgetList() const
{
    QList<QWidget *> widgets;
    for (const QPointer<QWidget> &w : viewWidgets) {
        if (w)
            widgets << w.data();
    }
    return widgets;
}

QList<QTreeWidgetItem *> MainWindow::eventSequenceNumbers(int block)
{
    Q_UNUSED(block)
    // The live event list comes with the event widget of the operation dialogs.
    return {};
}

PageGraph *MainWindow::createGraph(QWidget *parent, std::shared_ptr<GraphStruct> graph)
{
    Q_UNUSED(parent)
    Q_UNUSED(graph)
    // The characteristic plots come with the live graphs.
    return nullptr;
}
