#pragma once
// The widget whose event the program is answering at the moment. A tip that the answer pops up belongs to
// that widget: it goes when the widget hides or its window closes, rather than floating on after it.
#include <QPointer>
#include <QWidget>

namespace kit::detail {

class EventSource {
  public:
    // Marks widget as the source for the lifetime of this object; the one before comes back afterwards.
    explicit EventSource(QWidget* widget) : previous_(Slot()) { Slot() = widget; }
    ~EventSource() { Slot() = previous_; }
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    // Null outside any event's answer (a timer's own tick, a call made by the program itself).
    static QWidget* Current() { return Slot().data(); }

  private:
    static QPointer<QWidget>& Slot() {
        static QPointer<QWidget> current;
        return current;
    }
    QPointer<QWidget> previous_;
};

}  // namespace kit::detail
