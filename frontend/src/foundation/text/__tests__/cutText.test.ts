import { describe, expect, it } from 'vitest';
import { cutText } from '../cutText';

const FACE = '\u{1F600}'; // two UTF-16 units

describe('cutText', () => {
  it.each([
    ['short text stays whole', 'abc', 5, 'abc'],
    ['text at the limit stays whole', 'abcde', 5, 'abcde'],
    ['long text is cut at the limit', 'abcdef', 5, 'abcde'],
    ['a pair across the limit is left out whole', `abcd${FACE}`, 5, 'abcd'],
    ['a pair inside the limit is kept', `abc${FACE}x`, 5, `abc${FACE}`],
    ['a lone high surrogate at the edge is cut like any unit', 'abcd\uD83Dx', 5, 'abcd\uD83D'],
    ['CJK text counts one unit a character', '叫醒策略示例', 4, '叫醒策略'],
    ['a zero limit leaves nothing', FACE, 0, ''],
  ])('%s', (_name, text, max, expected) => {
    expect(cutText(text, max)).toBe(expected);
  });
});
