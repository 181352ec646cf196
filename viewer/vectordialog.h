#ifndef VECTORDIALOG_H
#define VECTORDIALOG_H

#include <QDialog>
#include <QList>
#include <QStringList>

class PlotHost;
class Plotter;
class VectorWidget;

namespace Ui {
class VectorDialog;
}

// "Vectors": phasor diagrams side by side for the cursors of the main plot, with a reference
// channel for their angles. The first diagram always exists; more are added and removed.
class VectorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VectorDialog(QWidget *parent = nullptr);
    ~VectorDialog() override;

    // Once, after construction: makes the first diagram.
    void setMainWindow(PlotHost *host);
    void setPlotter(Plotter *plotter);
    // The channels the diagrams offer; their check boxes and the reference entries are made when
    // the dialog is shown (or a diagram is asked for), not for every record opened.
    void setChannels(const QStringList &names);
    QString referenceName() const;
    void scheduleRedraw();
    // The hint that phasors need a cursor, shown while the plot has none.
    QString cursorHint() const;
    bool cursorHintShown() const;

    VectorWidget *first() const;
    QList<VectorWidget *> extras() const;

public slots:
    void on_comboBox_reference_currentIndexChanged(int index);
    void on_toolButton_clicked();
    void deleteWidgetSlot(VectorWidget *widget);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<VectorWidget *> diagrams() const;
    void updateCursorHint();
    void applyChannels() const;

    Ui::VectorDialog *ui;
    QStringList channelNames;
    mutable bool channelsPending = false;
    VectorWidget *firstWidget = nullptr;
    PlotHost *mainWindow = nullptr;
    QList<VectorWidget *> extraWidgets;
    Plotter *plotter = nullptr;
    class QLabel *hintLabel = nullptr;
};

#endif // VECTORDIALOG_H
