import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { ThemeProvider } from '@mui/material/styles';
import { createAppTheme } from '@/lib/theme/theme';
import { entriesPerPage, JsonTree, type JsonTreeProps } from './JsonTree';

// The first render: which levels are open, what is labelled, and that log text stays text.

function markup(props: JsonTreeProps): string {
  return renderToStaticMarkup(
    <ThemeProvider theme={createAppTheme('light')}>
      <JsonTree {...props} />
    </ThemeProvider>,
  );
}

const labels = (html: string, attr: string) =>
  [...html.matchAll(new RegExp(`${attr}="([^"]*)"`, 'g'))].map((m) => m[1]);

const nested = { a: { b: { c: { d: 1 } } }, list: [1, 2] };

describe('JsonTree', () => {
  it.each([
    [0, ['Expand root']],
    [1, ['Collapse root', 'Expand a', 'Expand list']],
    [2, ['Collapse root', 'Collapse a', 'Expand b', 'Collapse list']],
    [3, ['Collapse root', 'Collapse a', 'Collapse b', 'Expand c', 'Collapse list']],
  ])('with %i open levels labels its expanders %j', (collapseAfterDepth, expected) => {
    const html = markup({ value: nested, collapseAfterDepth });
    expect(labels(html, 'aria-label').filter((l) => /^(Expand|Collapse) /.test(l!))).toEqual(expected);
    expect(labels(html, 'aria-expanded')).toEqual(expected.map((l) => String(l.startsWith('Collapse'))));
  });

  it('shows sizes and copy actions only when asked', () => {
    const plain = markup({ value: nested, collapseAfterDepth: 1 });
    expect(plain).not.toContain('data-size');
    expect(plain).not.toContain('Copy ');
    const full = markup({ value: nested, collapseAfterDepth: 1, showSizes: true, copyable: true });
    expect(full).toContain('2 keys');
    expect(full).toContain('1 key');
    expect(full).toContain('2 items');
    expect(labels(full, 'aria-label').filter((l) => l!.startsWith('Copy '))).toEqual([
      'Copy root',
      'Copy a',
      'Copy list',
    ]);
  });

  it('renders markup, script and entity text in values and keys as text only', () => {
    const hostile = { '<img src=x onerror=alert(1)>': '<script>alert(1)</script>&amp;' };
    const html = markup({ value: hostile, collapseAfterDepth: 2 });
    expect(html).not.toContain('<script>');
    expect(html).not.toContain('<img');
    expect(html).toContain('&lt;script&gt;alert(1)&lt;/script&gt;&amp;amp;');
    expect(html).toContain('&lt;img src=x onerror=alert(1)&gt;');
  });

  it.each([
    ['a text', 'hello', '&quot;hello&quot;'],
    ['null', null, 'null'],
    ['a number', 0, '>0<'],
    ['an empty object', {}, '}'],
  ])('draws %s at the root', (_, value, expected) => {
    expect(markup({ value })).toContain(expected);
  });

  it('draws a huge array a page of entries at a time', () => {
    const html = markup({ value: Array.from({ length: entriesPerPage + 50 }, (_, i) => i), collapseAfterDepth: 1 });
    expect(html.match(/data-kind="number"/g)).toHaveLength(entriesPerPage);
    expect(html).toContain('Show 50 more (50 hidden)');
  });
});
