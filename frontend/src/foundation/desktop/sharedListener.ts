// One listener of a kind for the whole page, however often it is wired.

/** Asks the shell to forget a registration; rejects when the shell refuses. */
export type RemoveRegistration = () => Promise<void>;

/** Wraps a handler so that it acts only while the listener is wired. */
export type WhileActive = <T>(handler: (payload: T) => void) => (payload: T) => void;

/**
 * Wiring activates the listener and registers it with the shell only when no
 * registration exists; removal deactivates it at once and then asks the shell
 * to forget it. When the shell refuses (the notification plugin does not
 * admit removing its listeners), the registration stays, inert, and the next
 * wiring reuses it, so a click never reaches the page twice. Registrations and
 * removals run one after the other, so overlapping wiring registers once.
 */
export class SharedListener {
  readonly #register: (whileActive: WhileActive) => Promise<RemoveRegistration>;
  #remove: RemoveRegistration | null = null;
  #active = false;
  #queue: Promise<unknown> = Promise.resolve();

  constructor(register: (whileActive: WhileActive) => Promise<RemoveRegistration>) {
    this.#register = register;
  }

  get active(): boolean {
    return this.#active;
  }

  /** Wires the listener; rejects when the shell refuses the registration. */
  acquire(): Promise<void> {
    return this.#serialise(async () => {
      if (!this.#remove) {
        this.#remove = await this.#register(
          (handler) => (payload) => {
            if (this.#active) handler(payload);
          },
        );
      }
      this.#active = true;
    });
  }

  /** Unwires the listener: it stops acting at once; the shell is asked to forget it. */
  release(): void {
    this.#active = false;
    this.#serialise(async () => {
      const remove = this.#remove;
      if (this.#active || !remove) return;
      await remove();
      this.#remove = null;
    }).catch(() => {
      // Refused: keep the inert registration for the next wiring.
    });
  }

  #serialise(step: () => Promise<void>): Promise<void> {
    const result = this.#queue.then(step);
    this.#queue = result.catch(() => undefined);
    return result;
  }
}
