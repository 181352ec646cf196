#ifndef PROTECTIONVIEW_H
#define PROTECTIONVIEW_H

#include <QString>
#include <QVector>
#include <QWidget>

class ProtectionModule;
struct WizardParam;

// The "Relaying functions" column beside the generator schematic: one tile per protection function of
// the computed setting set, shown or hidden by the plant data. It reads the wizard parameters it is given
// and never writes one: a tile's button asks for a change through requestWrite, which the window hands
// to the model, and the column follows on the window's next updateItems().
class ProtectionView : public QWidget
{
    Q_OBJECT

public:
    // The parameters the column reads, in the order of the constructor's array.
    enum Param {
        Prot,
        Uim21,
        Sync,
        GndMeas,
        Xex40,
        Thermal49G,
        Breaker50BF,
        GenDif,
        GenGnd,
        FuseFail60,
        Island,
        GRot,
        ParamCount
    };
    static constexpr const char *ParamNames[ParamCount]
        = {"WIZ2_PROT", "WIZ2_UIM21", "WIZ2_SYNC", "WIZ2_GNDMEAS", "WIZ2_XEX40", "WIZ2_THERMAL49G", "WIZ2_BREAKER50BF",
            "WIZ2_GENDIF", "WIZ2_GENGND", "WIZ2_FUSEFAIL60", "WIZ2_ISLAND", "WIZ2_GROT"};

    // The records of ParamNames, in that order; they point into the wizard model's map, which outlives
    // the view. A null record reads as 0.
    explicit ProtectionView(WizardParam *const (&params)[ParamCount], QWidget *parent = nullptr);

    // The tile of a function number, 1 to 26; null for any other number.
    ProtectionModule *module(int index) const;
    int moduleCount() const { return m_modules.size(); }

public slots:
    void updateView();

signals:
    void updateModules();
    void requestWrite(QString pname, QString value);
    void detailsRequested(int index);

private:
    WizardParam *m_params[ParamCount];
    QVector<ProtectionModule *> m_modules;
};

#endif // PROTECTIONVIEW_H
