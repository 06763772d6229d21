// The search, replace and sort dialogs on the full database (6000 records x 32
// fields) in a maximised database window of a 1920 x 1080 main window on the
// offscreen platform, each timed from the button's click to the window's repaint
// (the paint events the click caused are processed inside the timing):
//   markAll/<view>    "&Alle markieren" of the search dialog (the marks are
//                     removed untimed before each click)
//   replaceAll/<view> "&Alle ersetzen", "Kiel" by "Lund" and back in turns
//   sortOk/<view>     the sort dialog's OK and the sort, by field 6 and field 10
//                     in turns, so that every pass reorders
//   findNext/<view>   "Weitersuchen" of the find-next box
// <view>: 0 form, 1 list. Message boxes are answered at once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/CMainFrame.h"
#include "app/viewFeatures.h"
#include "benchData.h"
#include "dialogs/CNextBox.h"
#include "dialogs/CReplaceDialog.h"
#include "dialogs/CSearchDialog.h"
#include "dialogs/CSortDialog.h"
#include "dialogs/ViewSearch.h"
#include "formats/CTavirDoc.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CWinApp.h"
#include "resources/controlIds/searchDialogs.h"
#include "views/CTavirView.h"
#include "framework/ViewEnvironment.h"

namespace {

using namespace tavir;

constexpr int SearchedField = 5;  // "&Feld 6"

// The dialogs' OnInitDialog is protected; the benchmark opens them as DoModal would.
template <class D> struct Opened : D {
    using D::D;
    void Open()
    {
        this->OnInitDialog();
        this->show();
    }
};

// A main window with one database window on the full database.
class Session {
public:
    explicit Session(bool list)
    {
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        SetMessageBoxHook([](const QString &, unsigned) { return int(IDOK); });
        environment_.mutableSettings().standardView = list ? 1 : 0;
        frame_ = new CMainFrame;
        frame_->LoadFrame();
        app_.SetMainWnd(frame_);
        auto tmpl = std::make_unique<CDocTemplate>(3, [](CDocHost &h) -> CView * {
            auto *v = new CTavirView(h);
            AttachViewFeatures(*v);
            return v;
        });
        tmpl->SetEnvironment(&environment_);
        app_.AddDocTemplate(std::move(tmpl));
        frame_->resize(1920, 1080);
        frame_->show();
        host_ = app_.DocTemplate()->OpenDocumentFile(std::nullopt);
        bench::MakeFullDatabase(doc().Database());
        doc().UpdateAllViews(nullptr, 0, 6);
        view_ = static_cast<CTavirView *>(host_->Views().front());
        view_->GetParentFrame()->showMaximized();
        settle();
    }
    ~Session()
    {
        app_.CloseAllDocuments();
        delete frame_;
        SetMessageBoxHook({});
    }
    CTavirDoc &doc() { return host_->Document(); }
    CTavirView &view() { return *view_; }
    QWidget *frame() { return frame_; }
    // Everything the last step posted, its paint events included.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }

private:
    QTemporaryDir config_;
    FixedViewEnvironment environment_;
    CWinApp app_;
    CMainFrame *frame_ = nullptr;
    CDocHost *host_ = nullptr;
    CTavirView *view_ = nullptr;
};

void setText(QComboBox *box, const char *text)
{
    box->setEditText(QString::fromLatin1(text));
}

void BM_MarkAll(benchmark::State &state)
{
    Session s(state.range(0) != 0);
    SearchSpec spec;
    spec.first.fieldIndex = SearchedField;
    int16_t combination = COMBINE_NONE;
    Opened<CSearchDialog> dlg(s.doc(), spec, combination, s.view().Environment().settingsFile(), s.frame());
    dlg.Open();
    setText(dlg.Item<QComboBox>(ctl::search::Text1), "Kiel");
    auto *button = dlg.Item<QPushButton>(ctl::AllButton);
    for (auto _ : state) {
        state.PauseTiming();
        s.doc().UnmarkAll();
        Session::settle();
        state.ResumeTiming();
        button->click();
        Session::settle();
    }
    state.counters["marked"] = s.doc().Database().GetMarkedCount();
}

void BM_ReplaceAll(benchmark::State &state)
{
    Session s(state.range(0) != 0);
    SearchCriterion criterion;
    criterion.fieldIndex = SearchedField;
    criterion.options = SEARCH_MATCHCASE;
    Opened<CReplaceDialog> dlg(s.doc(), criterion, s.view().Environment().settingsFile(), s.frame());
    dlg.Open();
    auto *text = dlg.Item<QComboBox>(ctl::replace::Text);
    auto *by = dlg.Item<QComboBox>(ctl::replace::Replacement);
    auto *button = dlg.Item<QPushButton>(ctl::AllButton);
    bool forth = true;
    for (auto _ : state) {
        state.PauseTiming();
        setText(text, forth ? "Kiel" : "Lund");
        setText(by, forth ? "Lund" : "Kiel");
        forth = !forth;
        state.ResumeTiming();
        button->click();
        Session::settle();
    }
}

void BM_SortOk(benchmark::State &state)
{
    Session s(state.range(0) != 0);
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        Opened<CSortDialog> dlg(s.doc().sortKeys, s.doc().Database(), s.frame());
        dlg.Open();
        auto *list = dlg.Item<QListWidget>(ctl::sort::List[0]);
        list->setCurrentRow(first ? SearchedField : SearchedField + 4);
        first = !first;
        Session::settle();
        state.ResumeTiming();
        dlg.Item<QPushButton>(ctl::Ok)->click();
        s.doc().Sort();
        Session::settle();
    }
}

void BM_FindNext(benchmark::State &state)
{
    Session s(state.range(0) != 0);
    ViewSearch &search = ViewSearch::Of(s.view());
    search.searchSpec.first.fieldIndex = SearchedField;
    search.searchSpec.first.text = "Kiel";
    CFindNextBox box([&search] { return search.FindNextInView(); }, s.frame());
    box.Open();
    Session::settle();
    for (auto _ : state) {
        state.PauseTiming();
        // A new search each time, so that the walk never comes back to its first hit.
        search.firstSearchHit = {};
        state.ResumeTiming();
        box.FindNextButton()->click();
        Session::settle();
    }
    state.counters["record"] = s.view().currentRecord();
}

BENCHMARK(BM_MarkAll)->Arg(0)->Arg(1)->ArgNames({"list"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAll)->Arg(0)->Arg(1)->ArgNames({"list"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOk)->Arg(0)->Arg(1)->ArgNames({"list"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNext)->Arg(0)->Arg(1)->ArgNames({"list"})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
