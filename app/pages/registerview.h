#ifndef REGISTERVIEW_H
#define REGISTERVIEW_H

#include "printcontent.h"

#include "paramdb/guidescription.h"
#include "paramdb/paramtypes.h"

#include <QList>
#include <QWidget>

class LabelItem;
class PageHost;
class QTableWidget;
namespace Ui {
class RegisterView;
}

// The page of one of the relay's register memories: twelve registers kept as a ring, newest in the
// top row, one column per field (the event code, the time stamp with its milliseconds, further
// values), then rows for the element's plain parameters. Selected registers copy as tab-separated
// text.
class RegisterView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Registers = 12;

    explicit RegisterView(QWidget *parent = nullptr);
    ~RegisterView() override;

    void setMainWindow(PageHost *host) { m_host = host; }
    void setupRegisters(const QString &viewPath);
    PrintContent printContent();

    // The table row of register k when register x is the newest; -1 when it lies outside.
    static int rowOf(int k, int x);
    // What the copy action puts on the clipboard.
    QString selectionText() const;
    // A cell's text on one line: each run of blanks that holds a line break, up to its last line break,
    // becomes "; " (a break right at the start of its run does not count). Linear in the text, which
    // comes from the package: a pattern that backtracks would take the square of a long run of blanks.
    static QString joinedLines(const QString &text);

    const RegisterDescription &description() const { return m_description; }
    QList<LabelItem *> rows() const { return m_rows; }
    QTableWidget *table() const;

public slots:
    void updateRegisters(bool live);
    void updateRegisters();
    void copySelection();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum Pass { Build, Refresh };
    // Walks the registers' fields and builds or refreshes the cells; false when it had to stop.
    bool walk(const QList<QString> &values, int newest, Pass pass);
    QString fieldText(const db_param_desc_t &desc, const QString &value, Pass pass);
    QString timeText(const QString &seconds, const QString &milliseconds) const;
    const db_param_desc_t *descriptorOf(db_param_handle_t handle) const;
    QList<QString> read(const QList<db_param_handle_t> &handles, bool live);
    int columnCount() const;

    Ui::RegisterView *ui;
    PageHost *m_host = nullptr;
    RegisterDescription m_description;
    QList<LabelItem *> m_rows;
};

#endif // REGISTERVIEW_H
