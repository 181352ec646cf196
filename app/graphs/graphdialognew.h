#ifndef GRAPHDIALOGNEW_H
#define GRAPHDIALOGNEW_H

#include "graphcolor.h"
#include "graphnew.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QToolButton>

#include <functional>

// The pop-out window of a newer graph: a larger copy of the page's graph, redrawn every second from
// the cache, beside a column of controls: bounds for both axes, colours, copy, save as PNG and
// snapping. In the copy the user places and removes markers. "Apply" hands colours and bounds back
// to the page's graph, which keeps them as long as it lives; nothing is stored. Non-modal; the
// window is deleted once it closes, however it closes.
class GraphDialogNew : public QDialog
{
    Q_OBJECT

public:
    // `parent` is the page's graph the window copies; it must not be null.
    explicit GraphDialogNew(GraphNew *parent);
    ~GraphDialogNew() override;

    GraphNew *dialogGraph() { return &graph; }
    QTimer *refreshTimer() { return &timer; }
    QDoubleSpinBox *xMinBox() { return &xMin; }
    QDoubleSpinBox *xMaxBox() { return &xMax; }
    QDoubleSpinBox *yMinBox() { return &yMin; }
    QDoubleSpinBox *yMaxBox() { return &yMax; }
    QToolButton *colorButton() { return &colorTool; }
    QToolButton *copyButton() { return &copyTool; }
    QToolButton *saveButton() { return &saveTool; }
    QCheckBox *snapBox() { return &snapCheck; }
    QPushButton *applyButton() { return &applyPush; }
    QPushButton *cancelButton() { return &cancelPush; }

    // Asks for the file a picture is saved to (caption, folder, filter); a save-file dialog unless
    // a test gives its own.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    void setFileChooser(FileChooser chooser) { chooseFile = std::move(chooser); }
    // The text of the copy command's box for the current background.
    QString copyMessage() const;

    void refresh();
    void boundsChanged();
    void snapToggled();
    void openColorSettings();
    void copyToClipboard();
    void saveAsImage();
    void apply();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;

private:
    void retranslate();
    bool backgroundTransparent() const;

    GraphNew graph;
    GraphColor savedColors;
    QTimer timer;
    QLabel xMinLabel;
    QDoubleSpinBox xMin;
    QLabel xMaxLabel;
    QDoubleSpinBox xMax;
    QLabel yMinLabel;
    QDoubleSpinBox yMin;
    QLabel yMaxLabel;
    QDoubleSpinBox yMax;
    QLabel colorLabel;
    QToolButton colorTool;
    QLabel copyLabel;
    QToolButton copyTool;
    QLabel saveLabel;
    QToolButton saveTool;
    QLabel snapLabel;
    QCheckBox snapCheck;
    QPushButton applyPush;
    QPushButton cancelPush;
    FileChooser chooseFile;
};

#endif // GRAPHDIALOGNEW_H
