#ifndef ABOUTDIALOG_H
#define ABOUTDIALOG_H

#include <QDialog>

class Ui_AboutDialog;

// Product, build and edition information.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    // The HTML shown for an edition (kept apart from the widget so that it can be checked).
    static QString aboutText(int edition);
    // The version shown: the project's version, and beside it the build's source revision (git describe)
    // when that is known and says something else.
    static QString versionText(const QString &version, const QString &buildTag);
    // The project's version (CMakeLists.txt's project(VERSION ...)) and the build's revision tag.
    static QString projectVersion();
    static QString buildTag();

protected:
    void changeEvent(QEvent *event) override;
    // The box grows to hold its whole text in the fonts of the style sheet it was given.
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pushButton_clicked();

private:
    Ui_AboutDialog *ui;
};

#endif // ABOUTDIALOG_H
