#include "genwizview.h"

#include "genwizdivision.h"
#include "genwizresources.h"
#include "pqdiagram.h"
#include "protectionview.h"
#include "wizdatawidget.h"
#include "z1diagram.h"

#include "wizard/conditionparser.h"
#include "wizard/logicaloperator.h"
#include "wizard/wizarddiagramitem.h"
#include "wizard/wizardfiles.h"
#include "wizard/wizardgroup.h"
#include "wizard/wizarditem.h"
#include "wizard/wizardproblemline.h"
#include "wizard/wizardresources.h"
#include "wizard/wizardwindow.h"
#include "wizard/wizardwritewatch.h"

#include "base/appglobals.h"

#include <QCloseEvent>
#include <QColor>
#include <QDialog>
#include <QFinalState>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QState>
#include <QStateMachine>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString FileFilter = QStringLiteral("Generator wizard file (*.kxgwz)");

// ---- The page ----

struct GroupEntry
{
    const char *name; // "_BRK" for a spacer
    const char *condition;
};

const char *const E1 = "(WIZ2_GENGND==1) (OR) (WIZ2_GENGND==2) ( AND WIZ2_GNDMEAS==1) (OR) (WIZ2_GENGND==0 AND "
                       "WIZ2_GNDMEAS==4)";

const GroupEntry ApplicationGroup[] = {
    {"WIZ2_SETMODE", ""},
    {"WIZ2_GENTYPE", ""},
    {"WIZ2_COOLING", "WIZ2_GENTYPE==1"},
    {"WIZ2_GEXCIT", ""},
    {"WIZ2_PM", "WIZ2_SETMODE==0"},
    {"WIZ2_GENMOT", "WIZ2_SETMODE==1"},
    {"WIZ2_GENI2", "WIZ2_SETMODE==1"},
    {"WIZ2_GENGND", ""},
    {"WIZ2_GNDMEAS", ""},
    {"WIZ2_TRAFO", ""},
    {"WIZ2_TXENABLE", "WIZ2_TRAFO<=1"},
    {"WIZ2_GRIDGEN", "WIZ2_TRAFO==0"},
    {"WIZ2_GENDIF", ""},
    {"WIZ2_CT2", "(WIZ2_TRAFO==0) ( AND WIZ2_GENDIF==1)"},
    {"WIZ2_AUXL", "WIZ2_TRAFO==0"},
    {"WIZ2_SYNC", ""},
    {"WIZ2_GROT", ""},
    {"WIZ2_ISLAND", "WIZ2_TRAFO<=1"},
    {"WIZ2_SXENABLE", "WIZ2_ISLAND==0"},
};

const GroupEntry CurrentGroup[] = {
    {"WIZ2_CTRINT", ""},
    // WIZ2_RELRINT is a hidden record: kept in the model and its files, never a row.
    {"WIZ2_CTWIREL", ""},
    {"WIZ2_CT6WIRE", ""},
    {"WIZ2_CTWTYPE", ""},
    {"WIZ2_CTWIRER", ""},
    {"WIZ2_CTWIREC", ""},
    {"M1CT1_L1_POL", ""},
    {"_BRK", ""},
    {"WIZ2_CTRINT2", "WIZ2_GENDIF==1"},
    {"WIZ2_CTWIREL2", "WIZ2_GENDIF==1"},
    {"WIZ2_CT6WIRE2", "WIZ2_GENDIF==1"},
    {"WIZ2_CTWTYPE2", "WIZ2_GENDIF==1"},
    {"WIZ2_CTWIRER2", "WIZ2_GENDIF==1"},
    {"WIZ2_CTWIREC2", "WIZ2_GENDIF==1"},
    {"M2CT1_L1_POL", "WIZ2_GENDIF==1"},
    {"_BRK", ""},
    {"WIZ2_I02RINT", E1},
    {"WIZ2_I02WIREL", E1},
    {"WIZ2_I026WIRE", E1},
    {"WIZ2_I02WTYPE", E1},
    {"WIZ2_I02WIRER", E1},
    {"WIZ2_I02WIREC", E1},
    {"M1CT3_I02_POL", "(WIZ2_GENGND==1) (OR) (WIZ2_GENGND==2) ( AND WIZ2_GNDMEAS==1)"},
};

struct Layer
{
    const char *picture;
    const char *condition;
};

const char *const Vt3Top = "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_SYNC==1) (NOT)";

const Layer Layers[] = {
    {"individual/ind_base.png", "WIZ2_TRAFO==0"},
    {"individual/ind_trafo.png", "WIZ2_TRAFO==0"},
    {"individual/ind_unit_trafo.png", "(WIZ2_TRAFO==0) ( AND WIZ2_AUXL==1)"},
    {"individual/ind_grid.png", "(WIZ2_TRAFO==0) ( AND WIZ2_ISLAND==0)"},
    {"individual/ind_ss.png", "(WIZ2_TRAFO==0) ( AND WIZ2_SYNC==1)"},
    {"individual/ind_3ln_top.png",
        "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_SYNC==1) (NOT) ( AND "
        "WIZ2_TRAFO==0) ( AND WIZ2_GRIDGEN==0)"},
    {"individual/ind_3ln_mid.png",
        "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_SYNC==1) (NOT) ( AND "
        "WIZ2_TRAFO==0) ( AND WIZ2_GRIDGEN==1)"},
    {"individual/ind_ct2_up_top.png",
        "(WIZ2_TRAFO==0) ( AND WIZ2_GENDIF==1) ( AND WIZ2_CT2==0) ( AND M2CT1_L1_POL==0)"},
    {"individual/ind_ct2_down_top.png",
        "(WIZ2_TRAFO==0) ( AND WIZ2_GENDIF==1) ( AND WIZ2_CT2==0) ( AND M2CT1_L1_POL==1)"},
    {"basegroup/ct2_up_mid.png", "( AND WIZ2_GENDIF==1) ( AND WIZ2_CT2==1) ( AND M2CT1_L1_POL==0)"},
    {"basegroup/ct2_down_mid.png", "( AND WIZ2_GENDIF==1) ( AND WIZ2_CT2==1) ( AND M2CT1_L1_POL==1)"},
    {"basegroup/ct_up.png", "M1CT1_L1_POL==0"},
    {"basegroup/ct_down.png", "M1CT1_L1_POL==1"},
    {"not_individual/not_3ln_mid.png",
        "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_SYNC==1) (NOT) ( AND "
        "WIZ2_TRAFO>=1) ( AND WIZ2_GRIDGEN==1)"},
    {"common/common_base.png", "WIZ2_TRAFO==1"},
    {"common/common_trafo.png", "WIZ2_TRAFO==1"},
    {"common/common_grid.png", "(WIZ2_TRAFO==1) ( AND WIZ2_ISLAND==0)"},
    {"not_individual/not_ss.png", "(WIZ2_TRAFO>=1) ( AND WIZ2_SYNC==1)"},
    {"load/load_base.png", "WIZ2_TRAFO==2"},
    {"basegroup/gnd_base.png", "(WIZ2_GENGND==0) ( AND WIZ2_GNDMEAS==0) (NOT)"},
    {"basegroup/u0_bottom.png", "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_GENGND==0)"},
    {"basegroup/u0_bottom_gnd.png", "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_GENGND==0)"},
    {"basegroup/u0_bottom_i0.png", "(WIZ2_GNDMEAS==4) ( AND WIZ2_GENGND==0)"},
    {"basegroup/i0_bottom_down.png",
        "(WIZ2_GENGND==1) (OR) (WIZ2_GENGND==2) ( AND WIZ2_GNDMEAS==1) ( AND M1CT3_I02_POL==0)"},
    {"basegroup/i0_bottom_up.png",
        "(WIZ2_GENGND==1) (OR) (WIZ2_GENGND==2) ( AND WIZ2_GNDMEAS==1) ( AND M1CT3_I02_POL==1)"},
    {"basegroup/gnd_res.png", "WIZ2_GENGND==1"},
    {"basegroup/generator.png", ""},
    {"basegroup/base.png", ""},
    {"protection/p_earthfault.png", "(WIZ2_PROT==1) ( AND WIZ2_GROT==1)"},
    {"protection/p_sync.png", "(WIZ2_PROT==1) ( AND WIZ2_SYNC==1)"},
};

// One value row of a place; a null label or unit keeps the table's text.
struct Row
{
    const char *name;
    const char *label = nullptr;
    const char *unit = nullptr;
};

struct Place
{
    enum Kind { Single, Chain, Ratio };
    int x;
    int y;
    Kind kind;
    QVector<Row> rows;
    const char *condition;
};

const char *const MvaBase = "MVA base )";
const char *const SysInd = "(WIZ2_TRAFO==0) ( AND WIZ2_ISLAND==0) ( AND WIZ2_SXENABLE==1) ( AND WIZ2_PROT==0)";
const char *const SysCom = "(WIZ2_TRAFO>=1) ( AND WIZ2_ISLAND==0) ( AND WIZ2_SXENABLE==1) ( AND WIZ2_PROT==0)";
const char *const TrafoInd = "(WIZ2_TRAFO==0) ( AND WIZ2_PROT==0) ( AND WIZ2_PROT==0)";
const char *const TrafoCom = "(WIZ2_TRAFO==1) ( AND WIZ2_PROT==0)";
const char *const Ct2Mid = "(WIZ2_GENDIF==1) ( AND WIZ2_CT2==1) ( AND WIZ2_PROT==0)";
const char *const Ct2Top = "(WIZ2_GENDIF==1) ( AND WIZ2_CT2==0) ( AND WIZ2_PROT==0)";
const char *const Ground = "(WIZ2_GENGND==1) (OR) (WIZ2_GENGND==2) ( AND WIZ2_GNDMEAS==1) ( AND WIZ2_PROT==0)";
const char *const GroundU0 = "(WIZ2_GNDMEAS==4) ( AND WIZ2_GENGND==0) ( AND WIZ2_PROT==0)";

const QVector<Place> &placeTable()
{
    static const QVector<Place> table = {
        {0, 30, Place::Single, {{"WIZ2_MEASMODE"}}, ""},
        // Right of the voltage transformer, clear of the grid's label.
        {284, 58, Place::Ratio, {{"M1VT1_PRI13"}, {"M1VT1_SEC13"}},
            "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_SYNC==1) (NOT) ( AND WIZ2_TRAFO==0) ( AND "
            "WIZ2_GRIDGEN==0) ( AND WIZ2_PROT==0)"},
        {254, 245, Place::Ratio, {{"M1VT1_PRI13"}, {"M1VT1_SEC13"}},
            "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_SYNC==1) (NOT) ( AND WIZ2_TRAFO>=1) ( AND "
            "WIZ2_PROT==0)"},
        {254, 280, Place::Ratio, {{"M1VT1_PRI13"}, {"M1VT1_SEC13"}},
            "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_SYNC==1) (NOT) ( AND WIZ2_TRAFO==0) ( AND "
            "WIZ2_GRIDGEN==1) ( AND WIZ2_PROT==0)"},
        {310, 80, Place::Ratio, {{"M1VT1_PRI4"}, {"M1VT1_SEC4"}},
            "(WIZ2_TRAFO==0) ( AND WIZ2_SYNC==1) ( AND WIZ2_PROT==0) ( AND WIZ2_PROT==0)"},
        {380, 295, Place::Ratio, {{"M1VT1_PRI4"}, {"M1VT1_SEC4"}},
            "(WIZ2_TRAFO>=1) ( AND WIZ2_SYNC==1) ( AND WIZ2_PROT==0)"},
        {420, 140, Place::Single, {{"WIZ2_SMVA"}}, SysInd},
        {420, 155, Place::Single, {{"WIZ2_VSYS"}}, SysInd},
        {400, 170, Place::Single, {{"WIZ2_SMVAB", "(", MvaBase}}, SysInd},
        {420, 185, Place::Single, {{"WIZ2_ZS"}}, SysInd},
        {420, 200, Place::Single, {{"WIZ2_ZSA"}}, SysInd},
        {290, 10, Place::Single, {{"WIZ2_SMVA"}}, SysCom},
        {290, 25, Place::Single, {{"WIZ2_VSYS"}}, SysCom},
        {270, 40, Place::Single, {{"WIZ2_SMVAB", "(", MvaBase}}, SysCom},
        {290, 55, Place::Single, {{"WIZ2_ZS"}}, SysCom},
        {290, 70, Place::Single, {{"WIZ2_ZSA"}}, SysCom},
        {0, 180, Place::Chain, {{"WIZ2_TMVA"}, {"WIZ2_TGROUP", nullptr, ")"}}, TrafoInd},
        {0, 195, Place::Chain, {{"WIZ2_TPRI13"}, {"WIZ2_TSEC13"}}, TrafoInd},
        {0, 210, Place::Single, {{"WIZ2_TMVAB", "(", MvaBase}}, TrafoInd},
        {0, 225, Place::Single, {{"WIZ2_XT"}}, "(WIZ2_TRAFO==0) ( AND WIZ2_TXENABLE==1) ( AND WIZ2_PROT==0)"},
        {0, 240, Place::Single, {{"WIZ2_TAP"}},
            "(WIZ2_TRAFO==0) ( AND WIZ2_GENDIF==1) ( AND WIZ2_CT2==0) ( AND WIZ2_PROT==0)"},
        {80, 90, Place::Chain, {{"WIZ2_TMVA"}, {"WIZ2_TGROUP", nullptr, ")"}}, TrafoCom},
        {80, 105, Place::Chain, {{"WIZ2_TPRI13"}, {"WIZ2_TSEC13"}}, TrafoCom},
        {80, 120, Place::Single, {{"WIZ2_TMVAB", "(", MvaBase}}, TrafoCom},
        {80, 135, Place::Single, {{"WIZ2_XT"}}, "(WIZ2_TRAFO==1) ( AND WIZ2_TXENABLE==1) ( AND WIZ2_PROT==0)"},
        {80, 150, Place::Single, {{"WIZ2_TAP"}},
            "(WIZ2_TRAFO==1) ( AND WIZ2_GENDIF==1) ( AND WIZ2_CT2==0) ( AND WIZ2_PROT==0)"},
        {385, 240, Place::Single, {{"WIZ2_AUXT"}}, "(WIZ2_AUXL==1) ( AND WIZ2_PROT==0)"},
        {220, 310, Place::Chain, {{"M2CT1_PRI"}, {"M2CT1_SEC"}}, Ct2Mid},
        {220, 325, Place::Chain, {{"WIZ2_CT2ACC"}, {"WIZ2_CT2ALF"}, {"WIZ2_CT2POW"}}, Ct2Mid},
        {220, 110, Place::Chain, {{"M2CT1_PRI"}, {"M2CT1_SEC"}}, Ct2Top},
        {220, 125, Place::Chain, {{"WIZ2_CT2ACC"}, {"WIZ2_CT2ALF"}, {"WIZ2_CT2POW"}}, Ct2Top},
        {220, 425, Place::Chain, {{"M1CT1_PRI"}, {"M1CT1_SEC"}}, "WIZ2_PROT==0"},
        {220, 440, Place::Chain, {{"WIZ2_CTACC"}, {"WIZ2_CTALF"}, {"WIZ2_CTPOW"}}, "WIZ2_PROT==0"},
        {240, 345, Place::Chain, {{"WIZ2_GMVA"}, {"WIZ2_GMVAB", "(", MvaBase}}, "WIZ2_PROT==0"},
        {240, 360, Place::Chain, {{"WIZ2_GMW"}, {"WIZ2_XD1"}}, "WIZ2_PROT==0"},
        {240, 375, Place::Chain, {{"WIZ2_GPF"}, {"WIZ2_XD2"}}, "WIZ2_PROT==0"},
        {240, 390, Place::Chain, {{"WIZ2_GKV"}, {"WIZ2_XD3"}}, "WIZ2_PROT==0"},
        {242, 405, Place::Chain, {{"FREQS_NOMFREQ"}, {"WIZ2_XQ1"}}, "WIZ2_PROT==0"},
        // Left of the earthing resistor, not over it.
        {120, 512, Place::Single, {{"WIZ2_NER"}}, "(WIZ2_GENGND==1) ( AND WIZ2_PROT==0)"},
        {220, 540, Place::Chain, {{"M1CT3_PRI"}, {"M1CT3_SEC"}}, Ground},
        {220, 555, Place::Chain, {{"WIZ2_I02CTACC"}, {"WIZ2_I02CTALF"}, {"WIZ2_I02CTPOW"}}, Ground},
        {200, 520, Place::Chain, {{"M1CT3_PRI"}, {"M1CT3_SEC"}}, GroundU0},
        {200, 535, Place::Chain, {{"WIZ2_I02CTACC"}, {"WIZ2_I02CTALF"}, {"WIZ2_I02CTPOW"}}, GroundU0},
        {250, 570, Place::Ratio, {{"M1VT1_PRI3"}, {"M1VT1_SEC3"}},
            "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_SYNC==1) ( AND WIZ2_PROT==0)"},
        {250, 570, Place::Ratio, {{"M1VT1_PRI4"}, {"M1VT1_SEC4"}},
            "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_SYNC==0) ( AND WIZ2_PROT==0)"},
    };
    return table;
}

// ---- The information texts ----

struct FillIn
{
    const char *name;
    bool option; // the option text the value selects, not the value
};

struct Info
{
    int index;
    const char *text;
    QVector<FillIn> fills;
    // -1: always; 0 or 1: only with the step-up transformer's reactance off (anything but 1) or on, as the
    // write-out sends the second under-impedance stage only with it.
    int withTransformer = -1;
};

const QVector<Info> &infos()
{
    static const QVector<Info> table = {
        {1,
            QT_TRANSLATE_NOOP("GenWizView",
                "Underimpedance Z< (21)\nPick-up setting Zset(pri)<: %1 ohm\nOperation mode: 0\nProtected line "
                "angle: 85 deg\nPower swing blocking: Enabled\nDefinite operating time delay: 1.0 s\nDelayed Pick-up "
                "release: No\n\nUnderimpedance Z<< (21)\nPick-up setting Zset(pri)<<: %2 ohm\nOperation mode: "
                "0\nProtected line angle: 90 deg\nPower swing blocking: Enabled\nDefinite operating time "
                "delay: 0.5 s\nDelayed Pick-up release: No"),
            {{"WIZ2_UIM1_Z1", false}, {"WIZ2_UIM2_Z2", false}}, 1},
        {1,
            QT_TRANSLATE_NOOP("GenWizView",
                "Underimpedance Z< (21)\nPick-up setting Zset(pri)<: %1 ohm\nOperation mode: 0\nProtected line "
                "angle: 85 deg\nPower swing blocking: Enabled\nDefinite operating time delay: 1.0 s\nDelayed Pick-up "
                "release: No\n\nUnderimpedance Z<< (21)\nOff: without the step-up transformer's reactance "
                "there is no second reach."),
            {{"WIZ2_UIM1_Z1", false}}, 0},
        {2,
            QT_TRANSLATE_NOOP("GenWizView",
                "Voltage restrained OC IV> (51V)\nPick-up setting IvSet 1st knee point: %1 xIn\nPick-up setting IvSet "
                "2nd knee point: %2 xIn\n1st knee point voltage: 25 %Un\n2nd knee point voltage: 100 %Un\nDelay "
                "type: IDMT\nDelay characteristics: IEC - NI\nTime dial setting k: 0.14\nDelayed Pick-up release: "
                "No"),
            {{"WIZ2_VOC1_PU", false}, {"WIZ2_VOC2_PU", false}}},
        {3,
            QT_TRANSLATE_NOOP("GenWizView",
                "Overexcitation V/Hz> (24)\nV/Hz(1)> Pick-up (% of nominal): 6 %\nV/Hz(1)> Alarm delay (DT): 10.0 "
                "s\nV/Hz(1)> Delay type: Inverse\nV/Hz(1)> Definite operating time delay: 2.0 s\nV/Hz(1)> Time dial "
                "setting k: 0.03\nV/Hz(1)> IDMT Multiplier: 5.5\n\nV/Hz(2)> Pick-up (% of nominal): 25 %\nV/Hz(2)> "
                "Delay type: DT\nV/Hz(2)> Definite operating time delay: 12.0 s\n\nDelayed Pick-up release: No"),
            {}},
        {5,
            QT_TRANSLATE_NOOP("GenWizView",
                "Undervoltage U< (27)\nMeasured magnitude: P-P voltages\nPick-up terms: 1 voltage\nPick-up setting "
                "Uset<: 80 %Un\nBlock setting Uset<: 10 %Un\nDelay type: DT\nDefinite operating time delay: 0.5 "
                "s\nDelayed Pick-up release: No"),
            {}},
        {6,
            QT_TRANSLATE_NOOP("GenWizView",
                "3rd harmonic undervoltage U03rd< (64S)\nU03rd> measuring input: %1\nPick-up setting U03h< set: 2.0 "
                "%Un\nLow current blocking I1< set: 0.3 xIgn\nDelay type: DT\nDefinite operating time delay: 0.60 "
                "s\nDelayed Pick-up release: No"),
            {{"WIZ2_U0", true}}},
        {7,
            QT_TRANSLATE_NOOP("GenWizView",
                "Reverse power Prev> (32)\nPick-up setting Pset rev.: %1 kW\nDefinite operating time delay: 3.0 "
                "s\nDelayed Pick-up release: No\n\n"),
            {{"WIZ2_RPW1_PUKW", false}}},
        {8,
            QT_TRANSLATE_NOOP("GenWizView",
                "Underexcitation Q< (40Q)\nQ set mode: P dependent\nPick-up setting Qset<: %1 kVar\nPick-up setting "
                "P1 for Qset: %2 kW\nPick-up setting Qset2<: %3 kVar\nPick-up setting P2 for Qset2: %4 kW\nDefinite "
                "operating time delay: 0.6 s\nDelayed Pick-up release: No"),
            {{"WIZ2_UEX1_Q1", false}, {"WIZ2_UEX1_P1", false}, {"WIZ2_UEX1_Q2", false}, {"WIZ2_UEX1_P2", false}}},
        {9,
            QT_TRANSLATE_NOOP("GenWizView",
                "Underexcitation X< (40)\nX set mode: Per unit\nPick-up setting X<: %1\nReactive offset for X<: "
                "%2\nDefinite operating time delay: 0.1 s\nDelayed Pick-up release: No\n\nUnderexcitation X<< "
                "(40)\nX set mode: Primary Per unit\nPick-up setting X<<: %3\nReactive offset for X<<: %4\nDefinite "
                "operating time delay: 0.6 s\nDelayed Pick-up release: No"),
            {{"WIZ2_XEX1_X1", false}, {"WIZ2_XEX1_XQ1", false}, {"WIZ2_XEX1_X2", false}, {"WIZ2_XEX1_XQ2", false}}},
        {10,
            QT_TRANSLATE_NOOP("GenWizView",
                "Unbalance I2> (46)\nMeasured magnitude: I2pu\nPick-up setting I2set pu: %1 xIn\nMinimum phase "
                "current: 0.2 xIn\nDelay type: IDMT\nDelay characteristics: IEC - NI\nIDMT Const. K1: 10.00\nDelayed "
                "Pick-up release: No\n\nUnbalance I2>> (46)\nMeasured magnitude: I2pu\nPick-up setting I2set pu: %2 "
                "xIn\nMinimum phase current: 0.2 xIn\nDelay type: DT\nDefinite operating time delay: 1.0 s\nDelayed "
                "Pick-up release: No"),
            {{"WIZ2_CUB1_PU", false}, {"WIZ2_CUB2_PU", false}}},
        {11,
            QT_TRANSLATE_NOOP("GenWizView",
                "Thermal protection (49G)\nNot set by this wizard: the relay keeps its own thermal settings and "
                "switch."),
            {}},
        {12,
            QT_TRANSLATE_NOOP("GenWizView",
                "CB failure protection (50BF)\nOperating mode selection: Curr and DO\nIset: 1.0 xIn\nI0 input "
                "selection: Not in use\nEnable retrip: No\nDBFP time delay: 1.2 s"),
            {}},
        {13,
            QT_TRANSLATE_NOOP("GenWizView",
                "Inadverted energization (50/27)\nLow voltage level: 50 %Un\nDead generator time: 5.0 s\nDropout "
                "timer setting: 0.25 s\nCurrent pick-up level: 0.05 xIgn"),
            {}},
        {14,
            QT_TRANSLATE_NOOP("GenWizView",
                "Stator over current I> (50/51)\nPick-up setting Iset: %1 xIn\nDelay type: DT\nDefinite operating "
                "time delay: 4.00 s\nDelayed pick-up release: No"),
            {{"WIZ2_NOC1_PU", false}}},
        {15,
            QT_TRANSLATE_NOOP("GenWizView",
                "Generator stator E-F 3I0>> (50N/51N)\nMeasurement slot: AC\nInput selection: %1\nPick-up setting "
                "I0set: %2\nDelay type: DT\nDefinite operating time delay: 0.3 s\nDelayed Pick-up release: No"),
            {{"WIZ2_GNDMEAS", true}, {"WIZ2_NEF2_PU", false}}},
        {16,
            QT_TRANSLATE_NOOP("GenWizView",
                "Over voltage U> (59)\nMeasured magnitude: P-P voltages\nPick-up terms: 1 voltage\nPick-up setting "
                "Uset: 110 %Un\nDelay type: DT\nDefinite operating time delay: 10.0 s\nDelayed Pick-up release: "
                "No\n\nOver voltage U>> (59)\nMeasured magnitude: P-P voltages\nPick-up terms: 1 voltage\nPick-up "
                "setting Uset: 120 %Un\nDelay type: DT\nDefinite operating time delay: 0.5 s\nDelayed Pick-up "
                "release: No"),
            {}},
        {17,
            QT_TRANSLATE_NOOP("GenWizView",
                "Neutral over voltage U0> (59N)\nU0> measuring input: %1\nPick-up setting U0set>: 4 %Un\nDelay type: "
                "DT\nDefinite operating time delay: 1.0 s\nDelayed Pick-up release: No"),
            {{"WIZ2_U0", true}}},
        {18,
            QT_TRANSLATE_NOOP("GenWizView",
                "Voltage transformer supervision (60)\nVoltage low pick-up: 0.1 xUn\nVoltage high detect: 0.8 "
                "xUn\nAngle shift limit: 5 deg\nBus fuse fail check: Yes\nLine fuse fail check: No\nDefinite "
                "operating time delay: 0.2 s\nDelayed Pick-up release: No\n"),
            {}},
        {19,
            QT_TRANSLATE_NOOP("GenWizView",
                "Pole slip (78PS)\nForward reactive reach: %1 \u03a9(pri)\nReverse reactive reach: %2 "
                "\u03a9(pri)\nForward resistive reach: %3 \u03a9(pri)\nPole slip blinder angle: %4 \u00b0\nSystem "
                "side swing reach: %5 \u03a9(pri)\nSlip pulse number: 2 cycles\nBlinder/locus time setting: 0.050 "
                "s\nMaximum single slip time: 2.00 s\nMin. current blocking limit: 0.20 xIn\nMax. I2 blocking limit: "
                "%6 xIn\n"),
            {{"WIZ2_XFWD", false}, {"WIZ2_XREV", false}, {"WIZ2_RFWD", false}, {"WIZ2_PSA", false}, {"WIZ2_X5", false},
                {"WIZ2_CUB1_PU", false}}},
        {21,
            QT_TRANSLATE_NOOP("GenWizView",
                "Over frequency f> (81O)\nf> pick-up: %1 Hz\nf> op.time: 10.0 s\n\nOver frequency f>> (81O)\nf>> "
                "pick-up: %2 Hz\nf>> op.time: 3.0 s\n\nUnderfrequency f< (81U)\nf< pick-up: %3 Hz\nf< op.time: 10.0 "
                "s\n\nUnderfrequency f< (81U)\nf<< pick-up: %4 Hz\nf<< op.time: 3.0 s\n"),
            {{"WIZ2_F1", false}, {"WIZ2_F2", false}, {"WIZ2_F3", false}, {"WIZ2_F4", false}}},
    };
    return table;
}

// ---- The write animation ----

const int FramePictures[GenWizView::FrameCount] = {1, 2, 1, 2, 1, 3, 11, 3, 10, 3, 8, 3, 7, 3, 6, 3, 5, 3, 4, 3, 5, 3,
    5, 3, 6, 3, 6, 3, 7, 3, 7, 3, 8, 3, 8, 3, 10, 10, 3, 11, 3, 11, 3, 12, 3, 12, 13};

int frameDuration(int frame)
{
    static const int first[] = {1000, 100, 100, 100, 1000, 500};
    if (frame <= 6)
        return first[frame - 1];
    if (frame <= 18)
        return 20;
    if (frame <= 43)
        return 40;
    return 20;
}

QGraphicsView *diagramView(QWidget *parent, int width, int height)
{
    auto *view = new QGraphicsView(parent);
    view->setScene(new QGraphicsScene(view));
    view->setFixedSize(width, height);
    view->setAlignment(Qt::AlignCenter);
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view->setBackgroundBrush(QColor(0x30, 0x30, 0x30));
    view->setStyleSheet(QStringLiteral("QGraphicsView{border: 1px inset #202020;}"));
    return view;
}

} // namespace

GenWizView::GenWizView(QWidget *parent)
    : QDialog(parent)
    , m_animationLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_files(this, FileFilter, QStringLiteral("kxgwz"))
{
    initGenWizResources();
    initWizardResources();
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    tools->setAlignment(Qt::AlignLeft);
    layout->addLayout(tools);
    m_tools = WizardToolRow(this, tools, QStringLiteral(":/genwizres/"), QStringLiteral(":/res/"));
    // The calculation's warnings stand between the tool row and the page.
    m_problemLine = new WizardProblemLine(this);
    layout->addWidget(m_problemLine);

    connect(m_tools.addressField, &QLineEdit::returnPressed, this, &GenWizView::connectClicked);
    connect(m_tools.connectButton, &QToolButton::clicked, this, &GenWizView::connectClicked);
    connect(m_tools.openButton, &QToolButton::clicked, this, &GenWizView::openFile);
    connect(m_tools.saveButton, &QToolButton::clicked, this, &GenWizView::saveFile);
    connect(m_tools.saveAsButton, &QToolButton::clicked, this, &GenWizView::saveFileAs);
    connect(m_tools.writeButton, &QToolButton::clicked, this, &GenWizView::writeClicked);
    connect(this, &GenWizView::dataChanged, this, &GenWizView::dataModified);

    auto *scroll = new QScrollArea(this);
    m_pageScroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QWidget{background-color: transparent;}"));
    layout->addWidget(scroll);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("scrollWidget"));
    m_itemGrid = new QGridLayout(page);
    scroll->setWidget(page);

    m_schematicView = new QGraphicsView(page);
    m_schematicView->setScene(new QGraphicsScene(0, 0, 520, 670, m_schematicView));
    m_schematicView->scene()->setBackgroundBrush(QColor(0xa2, 0xbc, 0xd0));
    m_schematicView->setFixedSize(525, 675);
    m_pqView = diagramView(page, 200, 260);
    m_zoneView = diagramView(page, 430, 430);
    m_itemGrid->addWidget(m_schematicView, 0, 1, 3, 1, Qt::AlignTop);
    m_itemGrid->addWidget(m_pqView, 0, 2, 1, 1, Qt::AlignTop);
    m_itemGrid->addWidget(m_zoneView, 1, 2, 2, 1, Qt::AlignTop);
    m_itemGrid->setColumnStretch(3, 1);

    m_protectionButton = new QPushButton(QStringLiteral("Protection"));
    m_protectionButton->setCheckable(true);
    m_protectionButton->setStyleSheet(QStringLiteral(
        "QPushButton{background-color: #516370; color: #ffffff; border: 1px solid transparent; padding: 2px; "
        "min-width: 100px;}QPushButton:checked{border: 1px inset #454545; "
        "background-color:#415360}QPushButton:hover{background-color: #617380;}"));
    m_schematicView->scene()->addWidget(m_protectionButton)->setPos(10, 620);
    connect(m_protectionButton, &QPushButton::clicked, this, &GenWizView::protectionToggled);

    resize(800, 600);

    m_writeDelay.setSingleShot(true);
    m_writeDelay.setInterval(WriteDelayMs);
    connect(&m_writeDelay, &QTimer::timeout, this, &GenWizView::sendWrite);
    m_writeWatch = new WizardWriteWatch(this);
    connect(m_writeWatch, &WizardWriteWatch::succeeded, this, &GenWizView::writeSucceeded);
    connect(m_writeWatch, &WizardWriteWatch::failed, this, &GenWizView::writeEnded);

    buildAnimation();
}

GenWizView::~GenWizView()
{
    // The dialog's own destructor hides it, and the field that loses the focus then reports its text: by
    // that time this is no view any more, so nothing of the page may call back into it.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

WizardParam *GenWizView::param(const char *name) const
{
    const auto it = m_parameters->find(QLatin1String(name));
    return it == m_parameters->end() ? nullptr : &it.value();
}

// ---- The page ----

QSharedPointer<LogicalOperator> GenWizView::parseCondition(const QString &text)
{
    if (!text.contains(QLatin1Char('(')))
        return parseAndChain(text, {}, 0);
    QString error;
    QSharedPointer<LogicalOperator> tree = ConditionParser::parse(text, *m_parameters, &error);
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return tree;
}

QSharedPointer<LogicalOperator> GenWizView::parseAndChain(
    const QString &text, const QSharedPointer<LogicalOperator> &current, int groupCount)
{
    QString error;
    QSharedPointer<LogicalOperator> tree = ConditionParser::andChain(
        text, groupCount == 0 ? QSharedPointer<LogicalOperator>() : current, *m_parameters, &error);
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return tree;
}

QSharedPointer<LogicalOperator> GenWizView::parseOrOperand(
    const QSharedPointer<LogicalOperator> &left, const QString &text)
{
    QString error;
    QSharedPointer<LogicalOperator> tree = ConditionParser::orOperand(left, text, *m_parameters, &error);
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return tree;
}

void GenWizView::buildView()
{
    if (m_built || !m_parameters)
        return;
    m_built = true;
    QGraphicsScene *scene = m_schematicView->scene();
    auto required = [this](const char *name) {
        WizardParam *record = param(name);
        if (!record)
            qFatal("NO PARAM %s", name);
        return record;
    };

    // 1. The protection column.
    WizardParam *protectionParams[ProtectionView::ParamCount];
    for (int i = 0; i < ProtectionView::ParamCount; ++i)
        protectionParams[i] = param(ProtectionView::ParamNames[i]);
    m_protection = new ProtectionView(protectionParams);
    scene->addWidget(m_protection)->setPos(300, 300);
    connect(this, &GenWizView::updateItems, m_protection, &ProtectionView::updateView);
    connect(m_protection, &ProtectionView::requestWrite, this, &GenWizView::dataChanged);
    connect(m_protection, &ProtectionView::detailsRequested, this, &GenWizView::showInfo);

    // 2. The two groups of plant data.
    struct GroupDef
    {
        QString title;
        const GroupEntry *entries;
        int count;
        int row;
    };
    const GroupDef groupDefs[] = {
        {tr("Application"), ApplicationGroup, int(std::size(ApplicationGroup)), 0},
        {tr("Current transformers"), CurrentGroup, int(std::size(CurrentGroup)), 2},
    };
    for (const GroupDef &def : groupDefs) {
        auto *group = new WizardGroup(this);
        group->setTitle(def.title);
        for (int i = 0; i < def.count; ++i) {
            const GroupEntry &entry = def.entries[i];
            if (qstrcmp(entry.name, "_BRK") == 0) {
                group->addSpacer();
                continue;
            }
            auto *item = new WizardItem(required(entry.name), this);
            item->setFixedWidth(400);
            item->setVisibilityCondition(parseCondition(QLatin1String(entry.condition)));
            if (qstrcmp(entry.name, "WIZ2_GNDMEAS") == 0)
                item->setLinkedParam(required("WIZ2_GENGND"));
            group->addItem(item);
            connect(item, &WizardItem::dataChanged, this, &GenWizView::dataChanged);
            connect(this, &GenWizView::updateItems, item, &WizardItem::updateItem);
            m_items.append(item);
        }
        m_itemGrid->addWidget(group, def.row, 0, 2, 1, Qt::AlignLeft | Qt::AlignTop);
        m_groups.append(group);
    }

    // 3. The schematic's layers, each above the one before.
    for (const Layer &layer : Layers) {
        auto *item = new WizardDiagramItem;
        item->setPixmap(QPixmap(QStringLiteral(":/genwizres/diagram/") + QLatin1String(layer.picture)));
        connect(this, &GenWizView::updateItems, item, &WizardDiagramItem::updateItem);
        item->setVisibilityCondition(parseCondition(QLatin1String(layer.condition)));
        scene->addItem(item);
        item->setPos(0, 0);
        m_layers.append(item);
    }

    // 4. The value places.
    QString lastCondition;
    QSharedPointer<LogicalOperator> tree;
    bool first = true;
    for (const Place &place : placeTable()) {
        const QString condition = QLatin1String(place.condition);
        if (first || condition != lastCondition)
            tree = parseCondition(condition);
        first = false;
        lastCondition = condition;

        QVector<WizDataWidget *> rows;
        for (const Row &row : place.rows) {
            auto *widget = new WizDataWidget;
            widget->setParam(required(row.name));
            connect(widget, &WizDataWidget::dataChanged, this, &GenWizView::dataChanged);
            connect(this, &GenWizView::updateItems, widget, &WizDataWidget::updateItem);
            if (place.kind != Place::Ratio)
                widget->setVisibilityCondition(tree);
            if (row.label)
                widget->setLabelText(QLatin1String(row.label));
            if (row.unit)
                widget->setUnitText(QLatin1String(row.unit));
            if (place.kind == Place::Chain && !rows.isEmpty())
                widget->setLeadingWidget(rows.last());
            rows.append(widget);
        }
        QWidget *outer = rows.last();
        if (place.kind == Place::Ratio) {
            auto *ratio = new GenWizDivision;
            ratio->setLeftWidget(rows.at(0));
            ratio->setRightWidget(rows.at(1));
            ratio->setVisibilityCondition(tree);
            connect(this, &GenWizView::updateItems, ratio, &GenWizDivision::updateVisibility);
            ratio->adjustSize();
            outer = ratio;
        }
        scene->addWidget(outer)->setPos(place.x, place.y);
        m_places.append(outer);
    }

    // 5. and 6. The diagrams.
    m_pqDiagram = new PqDiagram(param("WIZ2_GENTYPE"), param("WIZ2_XQ1"), param("WIZ2_XD1"), param("WIZ2_GPF"),
        param("WIZ2_PM"), param("WIZ2_XEX40"));
    connect(this, &GenWizView::updateItems, m_pqDiagram, &PqDiagram::updateDiagram);
    m_pqDiagram->setSize(195, 250);
    m_pqView->scene()->addItem(m_pqDiagram);

    WizardParam *zoneParams[Z1Diagram::ParamCount];
    for (int i = 0; i < Z1Diagram::ParamCount; ++i)
        zoneParams[i] = param(Z1Diagram::ParamNames[i]);
    m_zoneDiagram = new Z1Diagram(zoneParams);
    connect(this, &GenWizView::updateItems, m_zoneDiagram, &Z1Diagram::updateDiagram);
    m_zoneDiagram->setSize(400, 400);
    m_zoneView->scene()->addItem(m_zoneDiagram);

    // 7. Every element takes its value and its visibility.
    emit updateItems();
}

void GenWizView::updateView()
{
    const WizardParam *prot = m_parameters ? param("WIZ2_PROT") : nullptr;
    m_protectionButton->setChecked(prot && prot->value.toInt() != 0);
    emit updateItems();
}

void GenWizView::protectionToggled(bool toggle)
{
    emit dataChanged(QStringLiteral("WIZ2_PROT"), toggle ? QStringLiteral("1") : QStringLiteral("0"));
}

void GenWizView::setCalculationProblems(const QStringList &problems, bool blocksWrite)
{
    m_problemLine->setProblems(problems, blocksWrite);
}

// ---- Information texts ----

QString GenWizView::optionText(const char *name) const
{
    const WizardParam *record = param(name);
    if (!record)
        return {};
    return record->options.value(record->value.toInt());
}

void GenWizView::showInfo(int index)
{
    QString text;
    if (index >= 0 && index <= 26) {
        text = tr("No info available");
        const WizardParam *transformer = param("WIZ2_TXENABLE");
        const int withTransformer = transformer && transformer->value.toInt() == 1 ? 1 : 0;
        for (const Info &info : infos()) {
            if (info.index != index || (info.withTransformer >= 0 && info.withTransformer != withTransformer))
                continue;
            text = tr(info.text);
            for (const FillIn &fill : info.fills) {
                const WizardParam *record = param(fill.name);
                text = text.arg(fill.option ? optionText(fill.name) : record ? record->value : QString());
            }
            break;
        }
    }
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("genWizInfo"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    auto *browser = new QTextBrowser(dialog);
    browser->setReadOnly(true);
    browser->setPlainText(text);
    layout->addWidget(browser);
    auto *close = new QPushButton(tr("Close"), dialog);
    connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    layout->addWidget(close);
    dialog->show();
}

// ---- Files and closing ----

void GenWizView::openFile()
{
    const QString name = m_files.chooseOpen();
    if (!name.isEmpty())
        emit openRequested(name);
}

bool GenWizView::saveFile()
{
    const QString name = m_files.chooseSave();
    if (name.isEmpty())
        return false;
    emit saveRequested(name);
    return true;
}

void GenWizView::saveFileAs()
{
    const QString name = m_files.chooseSaveAs();
    if (!name.isEmpty())
        emit saveRequested(name);
}

void GenWizView::dataModified()
{
    m_modified = true;
}

void GenWizView::fileOpened()
{
    m_modified = false;
    m_files.takeRequested();
}

void GenWizView::fileSaved()
{
    m_modified = false;
    m_files.takeRequested();
    if (m_closeAfterSave)
        close();
}

void GenWizView::showError(QString msg)
{
    if (m_closeAfterSave) {
        m_closeAfterSave = false;
        m_quitAnswer = 0;
    }
    QMessageBox::critical(this, tr("Error"), msg, QMessageBox::Ok);
}

void GenWizView::closeEvent(QCloseEvent *event)
{
    if (!m_modified || m_quitAnswer != 0) {
        m_quitAnswer = 0;
        m_closeAfterSave = false;
        // The stays-on-top animation must not outlive the window it belongs to.
        stopWrite();
        QDialog::closeEvent(event);
        return;
    }
    auto *question = new QMessageBox(QMessageBox::Question, tr("Quit"),
        tr("You have some unsaved changes. Do you want to save before quitting?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::finished, this, &GenWizView::quitResult);
    question->show();
    event->ignore();
}

bool GenWizView::confirmExit()
{
    if (!m_modified)
        return true;
    return WizardFiles::confirmExit(this, tr("generator"), exitQuestion, [this] { return saveFile() && !m_modified; });
}

void GenWizView::quitResult(int result)
{
    m_quitAnswer = result;
    switch (result) {
    case QMessageBox::Save:
        m_closeAfterSave = true;
        if (!saveFile()) {
            m_closeAfterSave = false;
            m_quitAnswer = 0;
        }
        break;
    case QMessageBox::Discard:
        close();
        break;
    case QMessageBox::Cancel:
        m_quitAnswer = 0;
        break;
    default:
        break;
    }
}

// ---- The relay ----

void GenWizView::setIp(QString ip)
{
    m_tools.addressField->setText(ip);
}

void GenWizView::connectClicked()
{
    if (m_onlineMode == 0)
        emit connectRequest(m_tools.addressField->text());
    else if (m_onlineMode == 1)
        emit disconnectRequest();
}

void GenWizView::setOnlineMode(int mode)
{
    m_onlineMode = mode;
    if (mode == 1) {
        m_tools.connectButton->setIcon(QIcon(QStringLiteral(":/res/disconnect.png")));
        m_tools.connectButton->setToolTip(QStringLiteral("Disconnect"));
        m_tools.writeButton->setEnabled(true);
    } else if (mode == 0) {
        m_tools.connectButton->setIcon(QIcon(QStringLiteral(":/res/connect.png")));
        m_tools.connectButton->setToolTip(QStringLiteral("Connect"));
        // Offline the write goes into the open package, as an edit that Write Settings sends later.
        m_tools.writeButton->setEnabled(true);
        // A write not yet sent stays unsent; one that is out has lost its link.
        if (m_writeDelay.isActive()) {
            stopWrite();
            showWriteMessage(tr("The settings were not written: the connection to the relay was lost."));
        } else {
            stopWrite();
        }
        m_writeWatch->linkLost();
    }
}

void GenWizView::writeClicked()
{
    // A calculated setting that is stale or cut off would reach the relay as if it were right.
    if (m_problemLine->blocksWrite()) {
        showWriteMessage(m_problemLine->refusalText());
        return;
    }
    if (m_writeDelay.isActive() || m_writeWatch->isPending())
        return;
    m_writeDelay.start();
    if (m_animationMachine->isRunning())
        emit endAnimation();
    m_animationMachine->start();
    m_animationLabel.show();
}

void GenWizView::sendWrite()
{
    // Online the values go to the relay, offline into the open package; the main window decides by its own
    // state when the request arrives.
    m_writeWatch->start();
    emit writeToRelayRequest();
}

void GenWizView::stopWrite()
{
    m_writeDelay.stop();
    emit endAnimation();
    // A machine whose start is still queued would begin after the end: it is told to stop as it starts.
    if (!m_animationMachine->isRunning())
        m_animationMachine->stop();
    m_frameTimer.stop();
    m_animationLabel.hide();
}

void GenWizView::valuesWritten(bool success)
{
    m_writeWatch->finish(success);
}

void GenWizView::writeRefused(const QStringList &names, const QStringList &values)
{
    m_writeWatch->refused(names, values);
}

void GenWizView::writeFailed(const QString &reason)
{
    m_writeWatch->fail(reason);
}

void GenWizView::writeSucceeded()
{
    auto *box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(true);
    box->setText(m_onlineMode == 1
            ? QStringLiteral("Values written to relay")
            : tr("The values are in the open package as edits: Write Settings sends them to the relay."));
    box->setStandardButtons(QMessageBox::Ok);
    connect(box, &QMessageBox::finished, &m_animationLabel, &QLabel::hide);
    connect(box, &QMessageBox::finished, this, &GenWizView::endAnimation);
    m_writeMessage = box;
    emit writeFinished();
    box->show();
}

void GenWizView::writeEnded(const QString &message)
{
    stopWrite();
    showWriteMessage(message);
}

void GenWizView::showWriteMessage(const QString &text)
{
    if (m_writeMessage)
        m_writeMessage->close();
    auto *box = new QMessageBox(QMessageBox::Critical, tr("Error"), QString(), QMessageBox::Ok, this);
    // Parameter names and values are shown as they stand; a list of them goes into the details.
    box->setTextFormat(Qt::PlainText);
    WizardWriteWatch::setMessage(box, text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_writeMessage = box;
    box->open();
}

// ---- The write animation ----

void GenWizView::buildAnimation()
{
    m_animationLabel.setObjectName(QStringLiteral("genWizWriteAnimation"));
    m_animationLabel.setAttribute(Qt::WA_TranslucentBackground);
    m_animationLabel.move(100, 100);
    m_animationLabel.hide();
    m_frameTimer.setSingleShot(true);

    m_animationMachine = new QStateMachine(this);
    auto showing = [this](QState *state, const QString &picture, int ms) {
        const QPixmap pixmap(picture);
        state->assignProperty(&m_animationLabel, "pixmap", pixmap);
        state->assignProperty(&m_animationLabel, "minimumSize", pixmap.size());
        state->assignProperty(&m_frameTimer, "interval", ms);
        connect(state, &QState::propertiesAssigned, this, [this, picture] {
            m_animationPicture = picture;
            m_frameTimer.start();
        });
    };

    const QString suffix = edition() == 0 ? QString() : QStringLiteral("_b");
    auto *doneA = new QState(m_animationMachine);
    auto *doneB = new QState(m_animationMachine);
    showing(doneA, QStringLiteral(":/genwizres/Anime14%1.png").arg(suffix), 1000);
    showing(doneB, QStringLiteral(":/genwizres/Anime15%1.png").arg(suffix), 1000);
    doneA->addTransition(&m_frameTimer, &QTimer::timeout, doneB);
    doneB->addTransition(&m_frameTimer, &QTimer::timeout, doneA);
    auto *final = new QFinalState(m_animationMachine);
    connect(final, &QState::entered, this, [this] {
        m_frameTimer.stop();
        m_animationLabel.hide();
    });
    doneA->addTransition(this, &GenWizView::endAnimation, final);
    doneB->addTransition(this, &GenWizView::endAnimation, final);

    QVector<QState *> frames;
    for (int i = 0; i < FrameCount; ++i) {
        auto *frame = new QState(m_animationMachine);
        frame->setObjectName(QStringLiteral("frame%1").arg(i + 1));
        showing(frame, QStringLiteral(":/genwizres/Anime%1.png").arg(FramePictures[i]), frameDuration(i + 1));
        frame->addTransition(this, &GenWizView::writeFinished, doneA);
        // The frames end too: on a failed write, when the window closes and when the link drops.
        frame->addTransition(this, &GenWizView::endAnimation, final);
        frames.append(frame);
    }
    for (int i = 0; i + 1 < FrameCount; ++i)
        frames[i]->addTransition(&m_frameTimer, &QTimer::timeout, frames[i + 1]);
    frames.last()->addTransition(&m_frameTimer, &QTimer::timeout, frames[FrameCount - 2]);
    m_animationMachine->setInitialState(frames.first());
}

void GenWizView::showEvent(QShowEvent *event)
{
    if (!m_fittedToPage) {
        m_fittedToPage = true;
        WizardWindow::fitToPage(this, m_pageScroll);
    }
    QDialog::showEvent(event);
}
