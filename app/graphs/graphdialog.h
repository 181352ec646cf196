#ifndef GRAPHDIALOG_H
#define GRAPHDIALOG_H

#include "graphcolor.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>

class Graph;

namespace Ui {
class GraphDialog;
}

// The pop-out window of a first-generation graph: a larger graph of the same description on the
// same host, redrawn every second from the cache, with buttons for its colours, copying and saving.
// Non-modal; closing it deletes it.
class GraphDialog : public QDialog
{
    Q_OBJECT

public:
    GraphDialog(QWidget *parent, Graph *clicked);
    ~GraphDialog() override;

    // Builds the window's own graph of `source`'s description.
    void setGraph(Graph *source);

    Graph *dialogGraph() const { return graph; }
    GraphColor &colors() { return currentColors; }
    QTimer *refreshTimer() { return &updateTimer; }

    // Asks for the file a picture is saved to (caption, folder, filter); a save-file dialog unless
    // a test gives its own.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    void setFileChooser(FileChooser chooser) { chooseFile = std::move(chooser); }

    // The texts of the copy command's box for the current background.
    QString copyMessage() const;

    void refresh();
    void fitGraph();
    void openColorSettings();
    void copyToClipboard();
    void saveImage();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    bool backgroundTransparent() const;
    void applyBackground();
    void finish();

    QTimer updateTimer;
    Graph *graph = nullptr;
    Ui::GraphDialog *ui = nullptr;
    GraphColor currentColors;
    GraphColor savedColors;
    // The colours of the last tick: new ones draw the background anew too.
    GraphColor drawnColors;
    FileChooser chooseFile;
    bool finished = false;
};

#endif // GRAPHDIALOG_H
