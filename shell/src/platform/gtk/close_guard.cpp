/*
 * Turns a window close request into the page's beforeunload check and answers the engine's leave
 * question with a GTK dialog. on_close_request asks the view to try closing. When the engine
 * raises a before-unload script dialog, on_script_dialog builds a dialog through
 * ask_before_leaving. A button or the dialog's own closing then answers it, once, through answer.
 * The open dialog is stored on the view under kDialogKey, so a second close request raises it
 * instead of asking again. A flag set when the web process terminates lets the window close
 * without asking.
 */
#include "platform/gtk/close_guard.h"

namespace lumora::platform::gtk {

namespace {

constexpr const char* kDialogKey = "lumora-leave-dialog";
constexpr const char* kPageGoneKey = "lumora-page-gone";

// One pending question: the engine waits for the answer until it is given.
struct LeaveQuestion {
  // script holds a reference released in forget_question; answered makes the confirm and close
  // happen at most once.
  WebKitScriptDialog* script;
  WebKitWebView* view;  // weak
  bool answered = false;
};

// The first answer wins: after a button click, the false answer from the later destroy notify is
// ignored.
void answer(LeaveQuestion* question, bool leave) {
  if (question->answered) return;
  question->answered = true;
  webkit_script_dialog_confirm_set_confirmed(question->script, leave ? TRUE : FALSE);
  webkit_script_dialog_close(question->script);
}

// The destroy notify of the dialog's "lumora-question" data. It runs whenever the dialog is
// destroyed: by a button, Escape, the close button or its parent.
void forget_question(gpointer data) {
  auto* question = static_cast<LeaveQuestion*>(data);
  // Dismissed without a choice (closed with the window): the page stays.
  answer(question, false);
  if (question->view != nullptr) {
    // Clearing kDialogKey lets the next close request ask again; both steps are skipped when the
    // view is already finalized.
    g_object_set_data(G_OBJECT(question->view), kDialogKey, nullptr);
    g_object_remove_weak_pointer(G_OBJECT(question->view), reinterpret_cast<gpointer*>(&question->view));
  }
  webkit_script_dialog_unref(question->script);
  delete question;
}

// The button's user data is the choice: nullptr for stay, 1 for leave.
void on_choice(GtkButton* button, gpointer leave) {
  auto* dialog = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(button)));
  auto* question = static_cast<LeaveQuestion*>(g_object_get_data(G_OBJECT(dialog), "lumora-question"));
  if (question != nullptr) answer(question, leave != nullptr);
  // Destroying the dialog runs forget_question, which finds the question answered and only cleans
  // up.
  gtk_window_destroy(dialog);
}

GtkWidget* text_label(const char* text, bool heading) {
  GtkWidget* label = gtk_label_new(nullptr);
  if (heading) {
    // The text is escaped into the markup, so characters such as < or & show literally.
    char* markup = g_markup_printf_escaped("<span weight=\"bold\" size=\"large\">%s</span>", text);
    gtk_label_set_markup(GTK_LABEL(label), markup);
    g_free(markup);
  } else {
    gtk_label_set_text(GTK_LABEL(label), text);
  }
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
  return label;
}

// Our own dialog instead of the engine's English one. Staying is the default
// and what closing the dialog means.
void ask_before_leaving(WebKitWebView* view, WebKitScriptDialog* script) {
  auto* question = new LeaveQuestion{webkit_script_dialog_ref(script), view};
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&question->view));

  GtkWindow* dialog = GTK_WINDOW(gtk_window_new());
  gtk_window_set_title(dialog, kLeaveTitle);
  gtk_window_set_modal(dialog, TRUE);
  gtk_window_set_resizable(dialog, FALSE);
  gtk_window_set_default_size(dialog, 420, -1);
  // Transient and destroy-with-parent are set only when the view sits in a window. Destroying that
  // window also destroys the dialog, which forget_question answers as staying.
  if (GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view)); root != nullptr && GTK_IS_WINDOW(root)) {
    gtk_window_set_transient_for(dialog, GTK_WINDOW(root));
    gtk_window_set_destroy_with_parent(dialog, TRUE);
  }
  // The question is owned by the dialog and freed through forget_question when the dialog goes.
  g_object_set_data_full(G_OBJECT(dialog), "lumora-question", question, forget_question);
  g_object_set_data(G_OBJECT(view), kDialogKey, dialog);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_margin_top(box, 20);
  gtk_widget_set_margin_bottom(box, 20);
  gtk_widget_set_margin_start(box, 24);
  gtk_widget_set_margin_end(box, 24);
  gtk_box_append(GTK_BOX(box), text_label(kLeaveTitle, true));
  gtk_box_append(GTK_BOX(box), text_label(kLeaveText, false));

  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_halign(buttons, GTK_ALIGN_END);
  gtk_widget_set_margin_top(buttons, 8);
  GtkWidget* stay = gtk_button_new_with_label(kLeaveStay);
  GtkWidget* go = gtk_button_new_with_label(kLeaveGo);
  gtk_widget_add_css_class(go, "destructive-action");
  g_signal_connect(stay, "clicked", G_CALLBACK(on_choice), nullptr);
  g_signal_connect(go, "clicked", G_CALLBACK(on_choice), GINT_TO_POINTER(1));
  gtk_box_append(GTK_BOX(buttons), stay);
  gtk_box_append(GTK_BOX(buttons), go);
  gtk_box_append(GTK_BOX(box), buttons);
  gtk_window_set_child(dialog, box);

  // Escape closes the dialog, which keeps the page.
  GtkEventController* keys = gtk_shortcut_controller_new();
  // Escape triggers the window.close action, an ordinary close of the dialog, which
  // forget_question answers as staying.
  gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys),
                                       gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType(0)),
                                                        gtk_named_action_new("window.close")));
  gtk_widget_add_controller(GTK_WIDGET(dialog), keys);

  // Stay is the default widget and has focus, so Enter chooses to stay.
  gtk_window_set_default_widget(dialog, stay);
  gtk_window_set_focus(dialog, stay);
  gtk_window_present(dialog);
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* script, gpointer) {
  // Alert, confirm and prompt dialogs return FALSE and keep the engine's default handling; only
  // before-unload confirmations get the custom dialog.
  if (webkit_script_dialog_get_dialog_type(script) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
  ask_before_leaving(view, script);
  return TRUE;
}

void on_page_gone(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
  // Once this flag is set, on_close_request lets every close through without asking.
  g_object_set_data(G_OBJECT(view), kPageGoneKey, GINT_TO_POINTER(1));
}

gboolean on_close_request(GtkWindow*, gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  // Returning FALSE lets GTK close the window now. TRUE keeps it open and leaves closing to the
  // view once the page agrees.
  if (g_object_get_data(G_OBJECT(view), kPageGoneKey) != nullptr || !webkit_web_view_get_is_web_process_responsive(view)) {
    return FALSE;
  }
  // Already asking: bring the question forward instead of asking twice.
  if (auto* open = static_cast<GtkWindow*>(g_object_get_data(G_OBJECT(view), kDialogKey)); open != nullptr) {
    gtk_window_present(open);
    return TRUE;
  }
  // If the page agrees, the view emits "close", and the engine's view_close destroys the window;
  // otherwise the window stays.
  webkit_web_view_try_close(view);
  return TRUE;
}

}  // namespace

void guard_window_close(GtkWindow* window, WebKitWebView* view) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_page_gone), nullptr);
  // The view is the window's child and lives as long as the window does.
  g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), view);
}

}  // namespace lumora::platform::gtk
