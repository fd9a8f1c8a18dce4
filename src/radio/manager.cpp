#include "radio/radio.hpp"

namespace nuvrel::radio {

std::shared_ptr<Manager> New(Options opts) { return std::make_shared<Manager>(std::move(opts)); }

void Manager::Stop() {
  std::shared_ptr<Process> proc;
  {
    std::lock_guard lk(mu_);
    if (!cur_) return;
    cur_->stopped = true;
    proc = cur_->proc;
    cur_.reset();
  }
  if (proc) (void)proc->Kill();
}

}  // namespace nuvrel::radio
