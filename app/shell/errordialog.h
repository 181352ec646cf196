#ifndef ERRORDIALOG_H
#define ERRORDIALOG_H

#include "base/messagekind.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QPoint;
class QTreeWidgetItem;
class Ui_ErrorDialog;

// The history of errors and warnings of this run. Rows accumulate until Clear; closing only hides
// the dialog, and the next message shows it again with every earlier row.
class ErrorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ErrorDialog(QWidget *parent = nullptr);
    ~ErrorDialog() override;

    // The kind picks the row's icon; a value outside the kinds gets none.
    void addMessage(const QString &time, const QString &message, MessageKind kind);
    int messageCount() const;
    QString messageAt(int row) const;
    // The kind the row was added with; none for a row that does not exist.
    std::optional<MessageKind> messageKindAt(int row) const;
    QString chosenMessage() const { return chosenText; }

public slots:
    void on_pushButtonClear_clicked();
    void showContextMenu(const QPoint &pos);
    void copyMessage();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHeaderLabels();
    bool fitRow(QTreeWidgetItem *item);
    void fitRows();

    Ui_ErrorDialog *ui;
    QList<QLabel *> messageLabels;
    QString chosenText;
};

#endif // ERRORDIALOG_H
