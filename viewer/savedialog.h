#ifndef SAVEDIALOG_H
#define SAVEDIALOG_H

#include <QDialog>
#include <QVector>

namespace Ui {
class SaveDialog;
}

// "Save File": two sliders pick the first and the last sample of the span to save, the plots
// mark both ends meanwhile, and a path names the COMTRADE pair to write. The span saved is the
// marked one: the exact times of the chosen samples.
class SaveDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SaveDialog(QWidget *parent = nullptr);
    ~SaveDialog() override;

    // The records folder where browsing starts.
    void setRecordsFolder(const QString &folder) { recordsFolder = folder; }
    QString path() const { return filePath; }
    double startTime() const;
    double endTime() const;

    // The record's sample times in ms, set before each run.
    QVector<double> times;

signals:
    void setStartPoint(double time);
    void setEndPoint(double time);
    void clearPoints();
    // Save was pressed with a usable path and span; the window writes the pair.
    void saveRequested(const QString &path, double fromMs, double toMs);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_toolButton_Browse_clicked();
    void on_pushButton_Save_clicked();
    void on_pushButton_Cancel_clicked();
    void on_horizontalSlider_StartPoint_sliderMoved(int position);
    void on_horizontalSlider_EndPoint_sliderMoved(int position);
    void on_lineEdit_FilePath_textChanged(const QString &text);

private:
    void checkExisting();
    bool pairExists() const;
    void refuse(const QString &text);

    Ui::SaveDialog *ui;
    QString filePath;
    QString recordsFolder;
    // The samples the fields and markers show (the sliders' positions when last dragged).
    int startIndex = 0;
    int endIndex = 0;
};

#endif // SAVEDIALOG_H
