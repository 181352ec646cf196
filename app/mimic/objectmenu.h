#ifndef OBJECTMENU_H
#define OBJECTMENU_H

#include <QDialog>
#include <QString>
#include <QStringList>

class MimicHost;
class Objects;
class QGraphicsScene;

namespace Ui {
class ObjectMenu;
}

// The modal dialog in which the user chooses what one cell of the older-series mimic holds: one of
// the 57 object types, with the inputs some types take (indicator texts, an item text, the CIN
// type, two measurement rows), and a live preview drawn by its own symbol painter. The mimic editor
// keeps one and reuses it for every cell.
class ObjectMenu : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TypeCount = 57;

    explicit ObjectMenu(QWidget *parent = nullptr);
    ~ObjectMenu() override;

    // The window the preview's relay readings go through; the editor sets it once.
    void setMainWindow(MimicHost *host);
    // Fills both measurement selectors with `names` (its first entry "-", no measurement) and
    // selects the first entry.
    void setMeasurementList(const QStringList &names);

    void setType(int code);
    int type() const { return m_type; }
    void setTextData0(const QString &text);
    QString textData0() const;
    void setTextData1(const QString &text);
    QString textData1() const;
    void setMeasurement1(const QString &text, int index);
    void measurement1(QString &text, int &index) const;
    void setMeasurement2(const QString &text, int index);
    void measurement2(QString &text, int &index) const;
    void setCinType(int cinType);
    int cinType() const;
    // IEC symbols when false, ANSI when true; used by the next preview and resize.
    void setAnsiSymbols(bool ansi);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void on_buttonBox_accepted();
    void on_comboBox_currentIndexChanged(int index);
    void on_comboBox_highlighted(int index);
    void on_comboBox_CIN_Type_currentIndexChanged(int index);

private:
    // Shows the inputs that `code` takes and hides the others.
    void updateInputs(int code);
    void paintPreview(int code, int cinType);

    Ui::ObjectMenu *ui;
    MimicHost *m_host = nullptr;
    bool m_hostSet = false;
    Objects *m_objects = nullptr;
    int m_type = 0;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    QGraphicsScene *m_scene = nullptr;
    bool m_ansi = false;
    int m_previewCode = 0;
};

#endif // OBJECTMENU_H
