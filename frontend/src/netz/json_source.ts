// The source text of one member of a JSON document. JSON.parse turns 30, 30.0 and 3e1 into the
// same number; where the way a number is written matters, its literal is read here.

const WS = /[ \t\n\r]*/y;
const NUMBER = /-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?/y;
const WORD = /true|false|null/y;

class Walker {
  constructor(
    private readonly text: string,
    public at = 0,
  ) {}

  private match(re: RegExp): string {
    re.lastIndex = this.at;
    const m = re.exec(this.text);
    if (!m) throw new SyntaxError(`unexpected JSON at ${this.at}`);
    this.at = re.lastIndex;
    return m[0];
  }

  space(): void {
    this.match(WS);
  }

  /**
   * Skips one string and gives its source. Scanned by hand: a regular expression that steps
   * character by character gives up on strings of a million or more characters in the web view.
   */
  private string(): string {
    const start = this.at;
    let at = start + 1;
    for (;;) {
      const c = this.text.charCodeAt(at);
      if (c === 0x22) break;
      if (Number.isNaN(c)) throw new SyntaxError(`unexpected JSON at ${start}`);
      at += c === 0x5c ? 2 : 1;
    }
    this.at = at + 1;
    return this.text.slice(start, this.at);
  }

  /**
   * Skips one value. `want` is the member path still to follow inside it (null: nothing
   * wanted); at the path's end a number literal is given back as written.
   */
  value(want: readonly string[] | null): string | undefined {
    this.space();
    const c = this.text[this.at];
    if (c === "{") return this.object(want);
    if (c === "[") {
      this.at++;
      this.space();
      if (this.text[this.at] === "]") return void this.at++;
      for (;;) {
        this.value(null);
        this.space();
        if (this.text[this.at++] === "]") return undefined;
      }
    }
    if (c === '"') return void this.string();
    if (c === "-" || (c >= "0" && c <= "9")) {
      const literal = this.match(NUMBER);
      return want !== null && want.length === 0 ? literal : undefined;
    }
    this.match(WORD);
    return undefined;
  }

  /** Walks an object; the last member named want[0] decides, as in JSON.parse. */
  private object(want: readonly string[] | null): string | undefined {
    let found: string | undefined;
    this.at++;
    this.space();
    if (this.text[this.at] === "}") return void this.at++;
    for (;;) {
      this.space();
      const key = JSON.parse(this.string()) as string;
      this.space();
      this.at++; // ':'
      const inner = want !== null && want.length > 0 && key === want[0];
      const source = this.value(inner ? want.slice(1) : null);
      if (inner) found = source;
      this.space();
      if (this.text[this.at++] === "}") return found;
    }
  }
}

/**
 * The literal of the number at `path` (member names from the top object) in `text`, which must
 * be valid JSON; nothing when the member is missing or is not a number.
 */
export function number_source(text: string, path: readonly string[]): string | undefined {
  if (path.length === 0) return undefined;
  return new Walker(text).value(path);
}
