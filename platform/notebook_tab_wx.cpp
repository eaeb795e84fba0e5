/*
 * Replaces the GTK notebook tab of a wx page with a box holding a label and a flat close button,
 * and lets tests click that button. Both functions find the notebook as the GTK parent of the
 * page's native widget and do nothing when that parent is not a notebook. The button's clicked
 * signal carries a CloseHandler on the heap holding the caller's callback, which GLib frees
 * through FreeCloseHandler when the connection goes; PressTabCloseButton emits clicked on the
 * first button in the tab, which runs that same handler.
 */
#include "platform/notebook_tab_wx.h"

#include <gtk/gtk.h>
#include <wx/string.h>
#include <wx/window.h>

namespace nivra {

namespace {

// Owns one button's callback for as long as its signal connection lives.
struct CloseHandler {
  std::function<void()> onClose;
};

void OnCloseClicked(GtkButton*, gpointer data) {
  auto* h = static_cast<CloseHandler*>(data);
  // An empty callback makes a click do nothing.
  if (h->onClose)
    h->onClose();
}

void FreeCloseHandler(gpointer data, GClosure*) {
  delete static_cast<CloseHandler*>(data);
}

}  // namespace

void SetTabWithCloseButton(wxWindow* page, const wxString& title, std::function<void()> onClose) {
  auto* widget = page != nullptr ? static_cast<GtkWidget*>(page->GetHandle()) : nullptr;
  GtkWidget* parent = widget != nullptr ? gtk_widget_get_parent(widget) : nullptr;
  if (parent == nullptr || !GTK_IS_NOTEBOOK(parent))
    return;
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
  GtkWidget* label = gtk_label_new(title.utf8_str());
  GtkWidget* button = gtk_button_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_MENU);
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  // Clicking the button does not take focus away from the page.
  gtk_widget_set_focus_on_click(button, FALSE);
  gtk_widget_set_tooltip_text(button, "Close");
  gtk_widget_set_name(button, "tab-close");
  // The handler lives as long as the button's signal connection.
  g_signal_connect_data(button, "clicked", G_CALLBACK(OnCloseClicked),
                        new CloseHandler{std::move(onClose)}, FreeCloseHandler, GConnectFlags(0));
  gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
  gtk_widget_show_all(box);
  gtk_notebook_set_tab_label(GTK_NOTEBOOK(parent), widget, box);
}

bool PressTabCloseButton(wxWindow* page) {
  auto* widget = page != nullptr ? static_cast<GtkWidget*>(page->GetHandle()) : nullptr;
  GtkWidget* parent = widget != nullptr ? gtk_widget_get_parent(widget) : nullptr;
  if (parent == nullptr || !GTK_IS_NOTEBOOK(parent))
    return false;
  GtkWidget* tab = gtk_notebook_get_tab_label(GTK_NOTEBOOK(parent), widget);
  if (tab == nullptr || !GTK_IS_CONTAINER(tab))
    return false;
  GList* children = gtk_container_get_children(GTK_CONTAINER(tab));
  bool pressed = false;
  // Stops at the first button, so on a tab built by SetTabWithCloseButton only the close button is
  // clicked.
  for (GList* c = children; c != nullptr && !pressed; c = c->next) {
    auto* w = static_cast<GtkWidget*>(c->data);
    if (GTK_IS_BUTTON(w)) {
      gtk_button_clicked(GTK_BUTTON(w));
      pressed = true;
    }
  }
  g_list_free(children);
  return pressed;
}

}  // namespace nivra
