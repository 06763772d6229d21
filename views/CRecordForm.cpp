/*
 * Shows one record as a scrollable column of labelled edit boxes, with navigation buttons and a
 * mark box, and writes changes back as they are typed. The cursor comes from the host: navigation
 * moves it, and refreshRecord then fills the controls from the record it points to. Edits come
 * back through commitFrom, which updates the cursor's field and passes the value on. While the
 * form itself changes texts, updating_ is set, so that these changes are not committed. initialise
 * must run first: until it has created the controls, scrollBar_ is null and layout, refresh,
 * scrolling and document updates return at once.
 */
#include "views/CRecordForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "controls/CScaledBitmapButton.h"
#include "formats/CTavirDoc.h"
#include "views/CachedPanelStyle.h"
#include "formats/updateHints.h"
#include "platform/codepage.h"
#include "framework/strings.h"
#include "resources/strings/stringTable.h"
#include "views/recordStatus.h"
#include "resources/commandIds.h"

namespace tavir {

namespace {

const QColor LightGray(192, 192, 192);

QString fromAnsi(std::string_view ansi)
{
    return QString::fromStdString(AnsiToUtf8(ansi));
}

// An unchanged text is left alone, so that the cursor and selection stay. A new
// text shows from its start: the cursor goes to its beginning, not its end.
void setEditText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text) {
        edit->setText(text);
        edit->home(false);
    }
}

// Selects the whole text with the cursor at its start, so that a value longer
// than the box still shows its beginning.
void selectAllFromStart(QLineEdit *edit)
{
    // The negative length makes the selection run backwards: for 5 characters it starts at 5 and
    // leaves the cursor at 0.
    const int length = static_cast<int>(edit->text().size());
    edit->setSelection(length, -length);
}

QRect toQRect(const LayoutRect &r)
{
    return QRect(r.left, r.top, std::max(0, r.width()), std::max(0, r.height()));
}

// The picture names of the four navigation buttons, in button order.
const char *const ButtonPictures[NavigationButtonCount] = {"BUTSTART", "BUTLEFT", "BUTRIGHT", "BUTEND"};
// Same order as ButtonPictures. applyEnableRules relies on it too: it treats indexes 0 and 1 as
// the backward buttons, 2 and 3 as the forward ones.
const int ButtonCommands[NavigationButtonCount] = {cmd::FirstRecord, cmd::PreviousRecord, cmd::NextRecord,
                                                   cmd::LastRecord};

}  // namespace

CRecordForm::CRecordForm(PresentationHost &host, QWidget *parent) : QWidget(parent), host_(host)
{
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, LightGray);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    setPalette(pal);
    setFocusPolicy(Qt::NoFocus);
    // A box reached by its label's letter selects all its text with the cursor
    // at the end, which would show a long value's end: the cursor goes to the
    // start of the selection.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // rowOf limits this to the form's own boxes, since the signal reports focus changes
        // anywhere in the application. A partial selection or a cursor elsewhere is left alone.
        auto *edit = qobject_cast<QLineEdit *>(now);
        if (edit && rowOf(edit) >= 0 && edit->hasSelectedText() && edit->selectedText() == edit->text() &&
            edit->cursorPosition() == edit->text().size())
            selectAllFromStart(edit);
    });
}

CRecordForm::~CRecordForm()
{
    // The edit boxes go before the style they use.
    for (int i = 0; i < MaxFormRows; ++i)
        destroyRow(i);
    delete formFont_;
}

PersonList &CRecordForm::store() const
{
    return host_.document().Database();
}

// Null without records or without a position. The pointer leads into the store; commitFrom, update
// and refreshRecord fetch it anew instead of relying on the one kept in record_.
Person *CRecordForm::recordAtCursor() const
{
    const ViewCursor &c = host_.cursor();
    if (store().GetRecordCount() == 0 || !c.currentPosition)
        return nullptr;
    return &store().GetAt(c.currentPosition);
}

// --- creation and layout -----------------------------------------------------

void CRecordForm::createControls()
{
    auto makeFrame = [this](int id) {
        auto *frame = new QFrame(this);
        frame->setProperty("controlId", id);
        if (host_.threeD())
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        else
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        return frame;
    };
    fieldFrame_ = makeFrame(FieldFrameId);
    navigationFrame_ = makeFrame(NavigationFrameId);
    for (int i = 0; i < NavigationButtonCount; ++i) {
        auto *button = new CScaledBitmapButton(QString(), this);
        const QString base = QString::fromLatin1(ButtonPictures[i]);
        button->LoadBitmaps(base + 'U', base + 'D', base + 'F', base + 'X');
        button->setObjectName(base);
        button->setAutoDefault(false);
        button->setProperty("controlId", ButtonCommands[i]);
        // Keys pressed while a button has the focus also pass through keyFilter this way.
        button->installEventFilter(this);
        const int command = ButtonCommands[i];
        connect(button, &QAbstractButton::clicked, this, [this, command] { host_.runCommand(command); });
        buttons_[i] = button;
    }
    markBox_ = new QCheckBox(LoadQString(ids::MarkLabel), this);
    markBox_->setProperty("controlId", MarkBoxId);
    markBox_->setAccessibleName(QString::fromStdString(PersonList::FieldLabelOf(LoadString(ids::MarkLabel))));
    markBox_->installEventFilter(this);
    // clicked is emitted for the user's clicks and not for setChecked, so refreshRecord can set
    // the box without a commit.
    connect(markBox_, &QCheckBox::clicked, this, [this] { commitFrom(markBox_); });
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setProperty("controlId", ScrollBarId);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    connect(scrollBar_, &QScrollBar::actionTriggered, this, &CRecordForm::onScrollAction);
}

// Rows are made on demand by placeRows and stay hidden until it has given them a place. All boxes
// share one editStyle_; setStyle does not take ownership, so the style has to outlive them.
void CRecordForm::createRow(int i)
{
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("controlId", 0xFFFF);
    auto *edit = new QLineEdit(this);
    if (!editStyle_)
        editStyle_ = CachedPanelStyle::ForApplicationStyle();
    edit->setStyle(editStyle_.get());
    edit->setProperty("controlId", EditBoxId);
    edit->setMaxLength(MaxValueLength);
    edit->installEventFilter(this);
    label->setBuddy(edit);  // an '&' in the field name gives the row its mnemonic
    label->hide();
    edit->hide();
    // textChanged is emitted for setText as well as for typing, which is why the form fills its
    // boxes with updating_ set.
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { commitFrom(edit); });
    labels_[i] = label;
    edits_[i] = edit;
}

void CRecordForm::showFieldName(int i, int field)
{
    const bool onField = field < store().GetFieldCount();
    labels_[i]->setText(onField ? fromAnsi(store().FieldName(field)) : QString());
    // A screen reader names the box by its field, without the mnemonic's '&'.
    edits_[i]->setAccessibleName(onField ? fromAnsi(store().GetFieldLabel(field)) : QString());
}

// The null pointers let placeRows create the row again when the window grows.
void CRecordForm::destroyRow(int i)
{
    delete labels_[i];
    delete edits_[i];
    labels_[i] = nullptr;
    edits_[i] = nullptr;
}

// Measures and places everything anew after a resize, after a change of the fields and at the
// start. The order matters: the font gives the metrics, the metrics give the geometry, and the
// rows must exist before refreshRecord fills them.
void CRecordForm::layout()
{
    if (!scrollBar_)
        return;
    delete formFont_;
    formFont_ = new QFont(host_.formFont());
    const QSize picture = buttons_[0]->sizeHint();
    markBox_->setFont(*formFont_);
    metrics_ = MeasureForm(*formFont_, picture.width(), picture.height(),
                           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar_),
                           markBox_->sizeHint().width());

    // The parent hears of a minimum width only when it differs from the last one; updateGeometry
    // makes the layout system ask for minimumSizeHint again.
    if (FormMinimumWidth(metrics_) != minimumWidth_) {
        minimumWidth_ = FormMinimumWidth(metrics_);
        updateGeometry();
        if (parentWidget())
            parentWidget()->updateGeometry();
    }

    const QRect c = rect();
    // The right and bottom edges are exclusive: at width 200 the right edge is 200, where
    // QRect::right() would give 199.
    geometry_ = ComputeFormLayout({c.left(), c.top(), c.left() + c.width(), c.top() + c.height()}, metrics_,
                                  store().GetFieldCount());
    placeNavigation(geometry_.tall);
    placeRows(geometry_.rowsShown);
    refreshRecord();
    // Named with its class because this class's own update, which takes a sender and a hint, hides
    // it.
    QWidget::update();
}

QSize CRecordForm::minimumSizeHint() const
{
    return {minimumWidth_, 0};
}

void CRecordForm::placeNavigation(bool show)
{
    navigationFrame_->setGeometry(toQRect(geometry_.navigationFrame));
    navigationFrame_->setVisible(show);
    for (int i = 0; i < NavigationButtonCount; ++i) {
        buttons_[i]->setGeometry(toQRect(geometry_.buttons[i]));
        buttons_[i]->setVisible(geometry_.buttonShown[i]);
    }
    markBox_->setFont(*formFont_);
    markBox_->setGeometry(toQRect(geometry_.markBox));
    markBox_->setVisible(show);
}

// Gives every row that fits its field, place and font, creates missing rows and destroys those
// beyond rowCount_. Row i shows field firstVisibleField_ + i; the scroll offset itself does not
// change here.
void CRecordForm::placeRows(bool show)
{
    fieldFrame_->setGeometry(toQRect(geometry_.fieldFrame));
    fieldFrame_->setVisible(show);
    const int fields = store().GetFieldCount();
    rowCount_ = geometry_.rowCount();
    for (int i = 0; i < rowCount_; ++i) {
        if (!labels_[i])
            createRow(i);
        const int field = firstVisibleField_ + i;
        const bool onField = field < fields;
        showFieldName(i, field);
        labels_[i]->setGeometry(toQRect(geometry_.labels[i]));
        edits_[i]->setGeometry(toQRect(geometry_.edits[i]));
        labels_[i]->setFont(*formFont_);
        edits_[i]->setFont(*formFont_);
        // Rows past the last field exist only while the window is larger than
        // the scrolled fields need; they stay hidden until the user scrolls back.
        labels_[i]->setVisible(show && onField);
        edits_[i]->setVisible(show && onField && geometry_.editsShown);
    }
    hiddenFieldCount_ = geometry_.hiddenFieldCount;
    // After the window has grown, fewer fields may be hidden than the current offset: with offset
    // 3 and 1 hidden field the maximum stays 3. A maximum of 1 would make setValue clamp to 1
    // while the rows still start at index 3.
    const int maximum = std::max(hiddenFieldCount_, firstVisibleField_);
    scrollBar_->setGeometry(toQRect(geometry_.scrollBar));
    scrollBar_->setRange(0, maximum);
    scrollBar_->setPageStep(std::max(1, rowCount_));
    scrollBar_->setValue(firstVisibleField_);
    scrollBar_->setVisible(show && maximum != 0);
    scrollBar_->raise();
    for (int i = rowCount_; i < MaxFormRows; ++i)
        if (labels_[i] || edits_[i])
            destroyRow(i);
}

int CRecordForm::visibleRowCount() const
{
    // With 5 rows, 10 fields and offset 7, only 3 rows have a field.
    return std::max(0, std::min(rowCount_, store().GetFieldCount() - firstVisibleField_));
}

void CRecordForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layout();
}

// The edit boxes have a style of their own, which the application's new style
// does not replace: they get a copy of it.
void CRecordForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::StyleChange || !editStyle_)
        return;
    // Each box gets the new style before the assignment below releases the old one, so no box is
    // left pointing to a deleted style.
    std::unique_ptr<CachedPanelStyle> fresh = CachedPanelStyle::ForApplicationStyle();
    for (QLineEdit *edit : edits_)
        if (edit)
            edit->setStyle(fresh.get());
    editStyle_ = std::move(fresh);
}

void CRecordForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), LightGray);
    if (formFont_ && FormTooSmall(height(), metrics_.lineHeight)) {
        painter.setFont(*formFont_);
        painter.setPen(Qt::black);
        // drawText takes the baseline, so the ascent is added to keep the top of the letters
        // inside the window.
        painter.drawText(QPoint(1, 1 + QFontMetrics(*formFont_).ascent()), LoadQString(ids::WindowTooSmall));
    }
}

// --- initialise, refresh ------------------------------------------------------

void CRecordForm::initialise()
{
    // Keeps the filling of the boxes from being committed until all is set up.
    updating_ = true;
    const int f = host_.cursor().currentField;
    record_ = recordAtCursor();
    if (!scrollBar_)
        createControls();
    layout();
    // rows is the number of fields shown at once; f counts from 1. With 20 fields, 12 hidden and f
    // = 10, rows is 8 and the offset asked for is 2, which puts field 10 in the last row.
    const int rows = store().GetFieldCount() - hiddenFieldCount_;
    if (f >= rows)
        scrollFields(FieldScroll::ThumbTrack, f - rows);
    if (f > 0)
        moveFocusTo(f);
    QWidget::update();
    updating_ = false;
}

// In a window that is not current the focus is left to the host, which is told the field to focus
// on activation.
void CRecordForm::moveFocusTo(int field)
{
    if (host_.isCurrentWindow())
        focusField(field);
    else
        host_.focusOnActivation(field);
}

// field counts from 1, rows from 0: field 10 at offset 2 is row 7. A field scrolled out of view or
// a disabled box gives false and the focus stays where it is; the method does not scroll.
bool CRecordForm::focusField(int field, bool selectAll)
{
    const int row = field - firstVisibleField_ - 1;
    if (row < 0 || row >= visibleRowCount() || !edits_[row] || !edits_[row]->isEnabled())
        return false;
    edits_[row]->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        selectAllFromStart(edits_[row]);
    return true;
}

void CRecordForm::applyEnableRules()
{
    const int count = store().GetRecordCount();
    const int current = host_.cursor().currentRecord;
    // Taken before any button is disabled, since Qt takes the focus away from a disabled widget
    // and the tests below need to know who had it.
    QWidget *focus = QApplication::focusWidget();
    const bool withRecords = count > 0;
    if (withRecords) {
        // With a single record both are true and all four buttons end up disabled.
        const bool atFirst = current == 1;
        const bool atLast = current == count;
        const bool focusOnNextOrLast = focus == buttons_[2] || focus == buttons_[3];
        buttons_[0]->setEnabled(!atFirst);
        buttons_[1]->setEnabled(!atFirst);
        if (atFirst && (focus == buttons_[0] || focus == buttons_[1]))
            buttons_[2]->setFocus();
        buttons_[2]->setEnabled(!atLast);
        buttons_[3]->setEnabled(!atLast);
        if (atLast && focusOnNextOrLast)
            buttons_[1]->setFocus();
    } else {
        for (QAbstractButton *b : buttons_)
            b->setEnabled(false);
    }
    markBox_->setEnabled(withRecords);
    for (QLineEdit *edit : edits_)
        if (edit)
            edit->setEnabled(withRecords);
}

// Needs updating_ set by the caller. Rows without a record or field are emptied, so no text of an
// earlier record stays behind.
void CRecordForm::showRowTexts()
{
    const int fields = store().GetFieldCount();
    for (int i = 0; i < rowCount_ && edits_[i]; ++i) {
        const int field = firstVisibleField_ + i;
        const bool onField = field < fields;
        showFieldName(i, field);
        setEditText(edits_[i], record_ && onField ? fromAnsi(record_->Value(field)) : QString());
    }
}

void CRecordForm::refreshRecord()
{
    if (!scrollBar_)
        return;
    // The old value is restored instead of false, because initialise calls this through layout and
    // needs updating_ to stay set afterwards.
    const bool wasUpdating = updating_;
    updating_ = true;
    record_ = recordAtCursor();
    applyEnableRules();
    showRowTexts();
    bool mark = false;
    if (record_ && store().GetFieldCount() > 0) {
        host_.setStatusText(
            RecordStatusLine(host_.cursor().currentRecord, store().GetRecordCount(), record_->GetChangeTime()));
        mark = record_->IsMarked();
    } else {
        host_.setStatusText(QString());
    }
    markBox_->setChecked(mark);
    updating_ = wasUpdating;
}

// --- record navigation --------------------------------------------------------

void CRecordForm::firstRecord()
{
    ViewCursor &c = host_.cursor();
    if (recordAtCursor()) {
        c.currentPosition = store().GetHeadPosition();
        c.currentRecord = 1;
    }
    refreshRecord();
}

// Position and record number form a pair and have to move together; GetPrev steps the position
// through its reference argument. At the head the cursor stays, but the form is still refreshed.
void CRecordForm::previousRecord()
{
    ViewCursor &c = host_.cursor();
    if (recordAtCursor() && c.currentPosition != store().GetHeadPosition()) {
        store().GetPrev(c.currentPosition);
        c.currentRecord -= 1;
    }
    refreshRecord();
}

void CRecordForm::nextRecord()
{
    ViewCursor &c = host_.cursor();
    if (recordAtCursor() && c.currentPosition != store().GetTailPosition()) {
        store().GetNext(c.currentPosition);
        c.currentRecord += 1;
    }
    refreshRecord();
}

void CRecordForm::lastRecord()
{
    ViewCursor &c = host_.cursor();
    if (recordAtCursor()) {
        c.currentPosition = store().GetTailPosition();
        c.currentRecord = store().GetRecordCount();
    }
    refreshRecord();
}

// False tells the caller that the command is not one the form handles.
bool CRecordForm::navigate(int commandId)
{
    switch (commandId) {
    case cmd::FirstRecord: firstRecord(); return true;
    case cmd::PreviousRecord: previousRecord(); return true;
    case cmd::NextRecord: nextRecord(); return true;
    case cmd::LastRecord: lastRecord(); return true;
    case cmd::LineUp: scrollFields(FieldScroll::LineUp); return true;
    case cmd::LineDown: scrollFields(FieldScroll::LineDown); return true;
    case cmd::PlusKey: typePlus(); return true;
    default: return false;
    }
}

// --- field scrolling ------------------------------------------------------------

void CRecordForm::scrollFields(FieldScroll code, int position)
{
    if (!scrollBar_)
        return;
    const std::optional<int> target =
        FieldScrollTarget(code, position, firstVisibleField_, hiddenFieldCount_, rowCount_);
    if (!target)
        return;
    const bool wasUpdating = updating_;
    updating_ = true;
    firstVisibleField_ = *target;
    // The range comes first, since setValue clamps to it.
    scrollBar_->setRange(0, std::max(hiddenFieldCount_, firstVisibleField_));
    scrollBar_->setValue(firstVisibleField_);
    scrollBar_->setSliderPosition(firstVisibleField_);
    const int fields = store().GetFieldCount();
    for (int i = 0; i < rowCount_ && labels_[i]; ++i) {
        const int field = firstVisibleField_ + i;
        const bool onField = field < fields;
        showFieldName(i, field);
        if (record_)
            setEditText(edits_[i], onField ? fromAnsi(record_->Value(field)) : QString());
        // When the layout shows no rows, scrolling must not make them appear.
        if (geometry_.rowsShown) {
            labels_[i]->setVisible(onField);
            edits_[i]->setVisible(onField && geometry_.editsShown);
        }
    }
    updating_ = wasUpdating;
}

void CRecordForm::onScrollAction(int action)
{
    FieldScroll code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = FieldScroll::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = FieldScroll::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = FieldScroll::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = FieldScroll::PageDown; break;
    case QAbstractSlider::SliderMove: code = FieldScroll::ThumbTrack; break;
    case QAbstractSlider::SliderToMinimum: code = FieldScroll::Top; break;
    case QAbstractSlider::SliderToMaximum: code = FieldScroll::Bottom; break;
    default: code = FieldScroll::EndScroll; break;
    }
    // While actionTriggered is emitted, sliderPosition already has the new place but value does
    // not yet.
    scrollFields(code, scrollBar_->sliderPosition());
    // The slider shows the offset the rows really have (a refused step leaves it).
    scrollBar_->setSliderPosition(firstVisibleField_);
}

// --- committing -----------------------------------------------------------------

void CRecordForm::commitFocusedEdit()
{
    commitFrom(QApplication::focusWidget());
}

int CRecordForm::rowOf(const QWidget *w) const
{
    if (!w)
        return -1;
    for (int i = 0; i < rowCount_; ++i)
        if (edits_[i] == w)
            return i;
    return -1;
}

// Typing, the mark box and an explicit commit request all go through here. A widget that is
// neither the mark box nor a row only resets the cursor's field to 1; for a row the field is then
// set to the one it shows.
void CRecordForm::commitFrom(QWidget *source)
{
    if (updating_)
        return;
    ViewCursor &c = host_.cursor();
    const int r = c.currentRecord;
    const int f = c.currentField;
    c.currentField = 1;
    record_ = recordAtCursor();
    if (!record_)
        return;
    if (source && source == markBox_) {
        const bool checked = markBox_->isChecked();
        // The box already agrees with the record, and a toggle would set them apart.
        if (checked == record_->IsMarked())
            return;
        host_.document().ToggleMark(host_.self(), c.currentPosition, {r, f});
        return;
    }
    const int row = rowOf(source);
    if (row < 0 || firstVisibleField_ + row >= store().GetFieldCount())
        return;
    const int field = firstVisibleField_ + row;
    c.currentField = field + 1;
    QLineEdit *edit = edits_[row];
    const std::string text = Utf8ToAnsi(edit->text().toStdString());
    // A character that the database cannot hold is stored as '?': the box shows
    // what is stored, with the cursor where it was.
    if (const QString stored = fromAnsi(text); stored != edit->text()) {
        const int cursor = edit->cursorPosition();
        const bool wasUpdating = updating_;
        // setText emits textChanged; without the flag this would come back here and commit a
        // second time.
        updating_ = true;
        edit->setText(stored);
        edit->setCursorPosition(std::min(cursor, static_cast<int>(stored.size())));
        updating_ = wasUpdating;
    }
    CommitValue(host_, {r, c.currentField}, text);
}

int CRecordForm::focusedField() const
{
    return fieldOf(QApplication::focusWidget());
}

// Fields count from 1, so 0 can stand for no field.
int CRecordForm::fieldOf(const QWidget *w) const
{
    const int row = rowOf(w);
    return row < 0 ? 0 : firstVisibleField_ + row + 1;
}

// --- updates from the document -------------------------------------------------------

void CRecordForm::update(DocumentObserver *sender, long, long hint)
{
    if (!scrollBar_)
        return;
    // On this request only the focused control is committed; the form is not refreshed.
    if (hint == HINT_COMMIT_EDIT) {
        commitFocusedEdit();
        return;
    }
    record_ = recordAtCursor();
    if (hint == HINT_FIELDS_CHANGED) {
        // Reset before layout, which places the rows by this offset.
        firstVisibleField_ = 0;
        layout();
        if (rowCount_ > 0 && edits_[0] && edits_[0]->isEnabled()) {
            if (host_.isCurrentWindow())
                edits_[0]->setFocus(Qt::OtherFocusReason);
            else
                host_.focusOnActivation(1);
        }
        return;
    }
    const ViewCursor &c = host_.cursor();
    // Scrolls just far enough: with 8 rows, field 3 at offset 5 asks for offset 2 and becomes the
    // top row, while field 10 at offset 0 also asks for 2 and becomes the last.
    const int rows = store().GetFieldCount() - hiddenFieldCount_;
    if (c.currentField <= firstVisibleField_)
        scrollFields(FieldScroll::ThumbTrack, c.currentField - 1);
    if (c.currentField >= firstVisibleField_ + rows)
        scrollFields(FieldScroll::ThumbTrack, c.currentField - rows);
    refreshRecord();
    // Only the form whose own host sent the change moves the focus; a form told of someone else's
    // change leaves it where it is.
    if (c.currentField > 0 && sender && sender == host_.self())
        moveFocusTo(c.currentField);
}

// --- keyboard -----------------------------------------------------------------------

void CRecordForm::typePlus()
{
    // insert emits textChanged, so the character is committed like a typed one.
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()); edit && rowOf(edit) >= 0)
        edit->insert(QStringLiteral("+"));
}

bool CRecordForm::preTranslateKey(QKeyEvent &key)
{
    return keyFilter(key, false);
}

bool CRecordForm::keyFilter(QKeyEvent &key, bool shortcutOverride)
{
    if (store().GetRecordCount() == 0 || host_.inContextHelpMode())
        return false;
    if (const int command = host_.acceleratorCommand(key)) {
        // The program's accelerators win over the edit boxes' own keys (Ctrl+C
        // copies the record, Up and Down scroll the fields): claim the key from
        // the shortcut system and run the command when the key press arrives.
        if (shortcutOverride) {
            key.accept();
            return true;
        }
        host_.runCommand(command);
        return true;
    }
    if (shortcutOverride)
        return false;
    const int row = rowOf(QApplication::focusWidget());
    const bool backTab =
        key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && (key.modifiers() & Qt::ShiftModifier));
    if (backTab) {
        // In the top row the focus stays in its box while the fields move by one, so the box shows
        // the previous field; returning true keeps the key from moving the focus as well.
        if (row == 0 && firstVisibleField_ > 0) {
            scrollFields(FieldScroll::LineUp);
            return true;
        }
    } else if (key.key() == Qt::Key_Tab && key.modifiers() == Qt::NoModifier) {
        // hiddenFieldCount_ is the offset at which the last field is in view; from there Tab moves
        // on through focusNextPrevChild.
        if (row >= 0 && row == visibleRowCount() - 1 && firstVisibleField_ < hiddenFieldCount_) {
            scrollFields(FieldScroll::LineDown);
            return true;
        }
    }
    return false;
}

bool CRecordForm::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ShortcutOverride ahead of the key press; accepting it makes the key arrive as a
    // KeyPress instead of triggering a shortcut.
    if (event->type() == QEvent::ShortcutOverride)
        return keyFilter(*static_cast<QKeyEvent *>(event), true);
    if (event->type() == QEvent::KeyPress)
        return keyFilter(*static_cast<QKeyEvent *>(event), false);
    return QWidget::eventFilter(watched, event);
}

// Tab and Shift+Tab move among the form's own controls, as in a dialog: the
// navigation buttons, the check box, then the edit boxes, and round again.
bool CRecordForm::focusNextPrevChild(bool next)
{
    QList<QWidget *> chain;
    for (QAbstractButton *b : buttons_)
        chain.push_back(b);
    chain.push_back(markBox_);
    for (int i = 0; i < rowCount_; ++i)
        if (edits_[i])
            chain.push_back(edits_[i]);
    QList<QWidget *> usable;
    for (QWidget *w : chain)
        if (w && w->isVisible() && w->isEnabled())
            usable.push_back(w);
    if (usable.isEmpty())
        return false;
    const qsizetype at = usable.indexOf(QApplication::focusWidget());
    // Adding size - 1 before the modulo steps back without going negative: from 0 of 5, (0 + 4) %
    // 5 is 4. When the focus is outside the chain, it enters at the first or last control.
    qsizetype to;
    if (at < 0)
        to = next ? 0 : usable.size() - 1;
    else
        to = (at + (next ? 1 : usable.size() - 1)) % usable.size();
    usable[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(usable[to]))
        selectAllFromStart(edit);
    return true;
}

}  // namespace tavir
