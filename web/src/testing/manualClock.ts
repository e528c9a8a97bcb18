// A clock that moves only when the test moves it: timers fire and posted tasks run as it passes them, so
// a test of anything that waits says what happens at which moment instead of racing the machine's clock.

interface Timer {
  at: number;
  run: () => void;
}

export class ManualClock {
  private time = 0;
  private timers: Timer[] = [];
  private tasks: (() => void)[] = [];

  now = (): number => this.time;

  after = (ms: number, run: () => void): (() => void) => {
    const timer = { at: this.time + ms, run };
    this.timers.push(timer);
    return () => {
      this.timers = this.timers.filter((t) => t !== timer);
    };
  };

  task = (run: () => void) => {
    let open = true;
    return {
      post: () => {
        if (open) this.tasks.push(() => open && run());
      },
      close: () => {
        open = false;
      },
    };
  };

  /** Runs the posted tasks, and those they post in turn. */
  runTasks(): void {
    while (this.tasks.length > 0) this.tasks.shift()!();
  }

  /** Moves the clock by `ms`: each timer due on the way fires at its own time, then the tasks it posted. */
  advance(ms: number): void {
    const end = this.time + ms;
    this.runTasks();
    for (;;) {
      const due = this.timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at)[0];
      if (!due) break;
      this.timers = this.timers.filter((t) => t !== due);
      this.time = Math.max(this.time, due.at);
      due.run();
      this.runTasks();
    }
    this.time = end;
  }
}
