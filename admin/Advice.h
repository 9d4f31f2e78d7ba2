#pragma once
// Advice tickets: a parent or student asks the school's counsellor a question
// under one of the school's advice topics and follows whether it has been
// answered. The counsellor answers outside this client; the list shows only
// whether each ticket is answered. Everything is drawn in the edit popup,
// which the help tab's floating button opens.
//
// Commands carry only a topic's id: the title shown for the chosen topic is
// taken from the rows the form was drawn from, so no title travels through a
// script or a command address. The ticket's text is read on the page and sent
// as a script message, so it reaches the server whole.
//
// A question the server cannot be reached for is kept on disk and goes by
// itself once it answers again; until then it heads the list as waiting, or
// as not sent when the server later refused it.

#include <string>
#include <vector>

#include "app/Features.h"
#include "net/MemTable.h"
#include "net/SendQueue.h"
#include "web/Markup.h"

namespace kelvo {

class TMainForm;

struct TAdviceTicket {
  std::string Text;
  std::string TopicTitle;
  bool Answered = false;
};

// A question kept until the server has it, as the list shows it.
struct TUnsentQuestion {
  int Number = 0;
  std::string Text;
  std::string TopicTitle;
  bool Held = false;  // refused: deleted by the user, never sent by itself
};

// The queue of questions not sent yet, in the data folder.
inline constexpr std::string_view kUnsentQuestionsFile = "TmAdviceUnsent.xml";

struct TAdviceTopic {
  long long Id = 0;
  std::string Title;
};

std::vector<TAdviceTicket> ReadAdviceTickets(TMemTable& table);
std::vector<TAdviceTopic> ReadAdviceTopics(TMemTable& table);

// ---- builders (pure) ----
// The button that opens the new-ticket form, over the list.
Html AdvieTicketsHead();
Html AdvieTicketsCreate(const std::vector<TAdviceTicket>& tickets,
                        const std::vector<TUnsentQuestion>& unsent = {});
// The topic chooser (radios "AdviceTopic-1".. in the rows' order), the
// description and the send button for that many topics.
Html AdvieTicketsNewCreateContent(const std::vector<TAdviceTopic>& topics);

class TAdvice : public TFeature {
 public:
  explicit TAdvice(const TFeatureShell& shell);

  // Section: the new-ticket button and the user's tickets.
  void AdvieTicketsDrow();
  // Page handlers.
  void AdviceTopicSelect();
  void AdvieTicketsSabt(const std::string& AdvcTpcId, const std::string& AdvieTicketDescription);
  // A topic was chosen in the form: its title goes into the form's label.
  void AdviceTopicShow(int AdvcTpcId);
  // A question the server refused is given up.
  void AdviceUnsentDelete(int Number);

  void SignOut() override;
  void SchoolEntered() override;
  void ServerBack() override;

  const std::vector<TAdviceTopic>& Topics() const { return topics_; }

 private:
  TMainForm& form_;
  void QuestionEnded(SendEnd end, bool asked);
  std::vector<TUnsentQuestion> Unsent();

  // The topics of the form on show.
  std::vector<TAdviceTopic> topics_;
  TQueuedSender questions_;
};

}  // namespace kelvo
