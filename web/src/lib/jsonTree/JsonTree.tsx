import CheckIcon from '@mui/icons-material/Check';
import ContentCopyIcon from '@mui/icons-material/ContentCopy';
import KeyboardArrowDownIcon from '@mui/icons-material/KeyboardArrowDown';
import KeyboardArrowRightIcon from '@mui/icons-material/KeyboardArrowRight';
import Box from '@mui/material/Box';
import ButtonBase from '@mui/material/ButtonBase';
import type { Theme } from '@mui/material/styles';
import { useEffect, useState, type ReactNode } from 'react';
import { dropFailure } from '@/lib/backend/failures';
import { monospaceFont } from '@/lib/theme/fonts';
import {
  copyText,
  entriesOf,
  isContainer,
  leafKind,
  leafText,
  nodeName,
  sizeLabel,
  startsOpen,
  type JsonContainer,
  type LeafKind,
} from './nodes';

// A JSON value as a tree of React elements. Log data is untrusted: it only ever becomes text nodes.

export interface JsonTreeProps {
  /** Any JSON value. */
  value: unknown;
  /** Levels open at first, the root being level 1; deeper containers start collapsed. */
  collapseAfterDepth?: number;
  /** Shows the number of entries beside each object and array. */
  showSizes?: boolean;
  /** Gives every node a copy action: a text value unquoted, any other value as compact JSON. */
  copyable?: boolean;
  'aria-label'?: string;
}

// Entries of one container drawn at a time; huge arrays would otherwise stall the window when opened.
export const entriesPerPage = 200;
const indent = 2;

interface Settings {
  collapseAfterDepth: number;
  showSizes: boolean;
  copyable: boolean;
}

export function JsonTree({
  value,
  collapseAfterDepth = 1,
  showSizes = false,
  copyable = false,
  'aria-label': ariaLabel,
}: JsonTreeProps) {
  const settings = { collapseAfterDepth, showSizes, copyable };
  return (
    <Box
      component="ul"
      aria-label={ariaLabel}
      data-json-tree=""
      sx={{ m: 0, p: 0, fontFamily: monospaceFont, fontSize: 12, lineHeight: 1.6, color: 'text.primary', minWidth: 0 }}
    >
      <JsonNode value={value} level={1} settings={settings} />
    </Box>
  );
}

interface NodeProps {
  name?: string | number;
  value: unknown;
  level: number;
  settings: Settings;
  last?: boolean;
}

function JsonNode(props: NodeProps) {
  return isContainer(props.value) ? <ContainerNode {...props} value={props.value} /> : <LeafNode {...props} />;
}

function ContainerNode({ name, value, level, settings, last = true }: NodeProps & { value: JsonContainer }) {
  const [open, setOpen] = useState(() => startsOpen(level, settings.collapseAfterDepth));
  const [shown, setShown] = useState(entriesPerPage);
  const entries = entriesOf(value);
  const [opening, closing] = Array.isArray(value) ? ['[', ']'] : ['{', '}'];
  const label = nodeName(name);
  const empty = entries.length === 0;
  const hidden = entries.length - Math.min(shown, entries.length);

  return (
    <Box component="li" sx={{ listStyle: 'none' }} data-level={level}>
      <Row>
        {empty ? (
          <Spacer />
        ) : (
          <ButtonBase
            aria-label={`${open ? 'Collapse' : 'Expand'} ${label}`}
            aria-expanded={open}
            onClick={() => setOpen((o) => !o)}
            sx={expanderSx}
          >
            {open ? <KeyboardArrowDownIcon fontSize="inherit" /> : <KeyboardArrowRightIcon fontSize="inherit" />}
          </ButtonBase>
        )}
        <Key name={name} />
        <Punct>{opening}</Punct>
        {!open && !empty && <Punct>…</Punct>}
        {(!open || empty) && (
          <Punct>
            {closing}
            {last ? '' : ','}
          </Punct>
        )}
        {settings.showSizes && <Size>{sizeLabel(value)}</Size>}
        {settings.copyable && <CopyButton label={label} value={value} />}
      </Row>
      {open && !empty && (
        <>
          <Box component="ul" sx={{ m: 0, pl: indent }}>
            {entries.slice(0, shown).map(([key, child], i) => (
              <JsonNode
                key={key}
                name={key}
                value={child}
                level={level + 1}
                settings={settings}
                last={i === entries.length - 1}
              />
            ))}
            {hidden > 0 && (
              <Box component="li" sx={{ listStyle: 'none', pl: 2.25 }}>
                <ButtonBase onClick={() => setShown((s) => s + entriesPerPage)} sx={moreSx}>
                  {`Show ${Math.min(hidden, entriesPerPage)} more (${hidden} hidden)`}
                </ButtonBase>
              </Box>
            )}
          </Box>
          <Row>
            <Spacer />
            <Punct>
              {closing}
              {last ? '' : ','}
            </Punct>
          </Row>
        </>
      )}
    </Box>
  );
}

function LeafNode({ name, value, settings, last = true }: NodeProps) {
  const kind = leafKind(value);
  return (
    <Box component="li" sx={{ listStyle: 'none' }}>
      <Row>
        <Spacer />
        <Key name={name} />
        <Box
          component="span"
          data-kind={kind}
          sx={(theme) => ({ color: leafColor(theme, kind), flex: '0 1 auto', minWidth: 0 })}
        >
          <bdi>{leafText(value)}</bdi>
          {last ? '' : <Punct>,</Punct>}
        </Box>
        {settings.copyable && <CopyButton label={nodeName(name)} value={value} />}
      </Row>
    </Box>
  );
}

function Row({ children }: { children: ReactNode }) {
  return (
    <Box
      sx={{
        display: 'flex',
        alignItems: 'flex-start',
        gap: 0.5,
        borderRadius: 0.5,
        whiteSpace: 'pre-wrap',
        overflowWrap: 'anywhere',
        '&:hover': { bgcolor: 'action.hover' },
        '&:hover .json-tree-copy, &:focus-within .json-tree-copy': { opacity: 1 },
      }}
    >
      {children}
    </Box>
  );
}

// Takes the expander's place on rows that have none, so that keys line up.
function Spacer() {
  return <Box component="span" sx={{ width: 18, flexShrink: 0 }} />;
}

function Key({ name }: { name?: string | number }) {
  if (name === undefined) return null;
  if (typeof name === 'number')
    return (
      <Box component="span" sx={{ color: 'text.secondary', flexShrink: 0 }}>
        {name}:
      </Box>
    );
  // A key keeps its whole width and a long value wraps beside it; only a key wider than the line itself
  // breaks, rather than widening the window.
  return (
    <Box component="span" data-key="" sx={(theme) => ({ color: keyColor(theme), flexShrink: 0, maxWidth: '100%' })}>
      <bdi>{JSON.stringify(name)}</bdi>:
    </Box>
  );
}

function Punct({ children }: { children: ReactNode }) {
  return (
    <Box component="span" sx={{ color: 'text.secondary', flexShrink: 0 }}>
      {children}
    </Box>
  );
}

function Size({ children }: { children: ReactNode }) {
  return (
    <Box component="span" data-size="" sx={{ color: 'text.disabled', fontStyle: 'italic', flexShrink: 0, ml: 0.5 }}>
      {children}
    </Box>
  );
}

function CopyButton({ label, value }: { label: string; value: unknown }) {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), 1500);
    return () => clearTimeout(timer);
  }, [copied]);
  const copy = () => {
    void dropFailure(
      navigator.clipboard.writeText(copyText(value)).then(() => setCopied(true)),
      'a refused copy shows no check mark',
    );
  };
  return (
    <ButtonBase
      className="json-tree-copy"
      aria-label={`Copy ${label}`}
      title="Copy"
      onClick={copy}
      sx={{
        ...expanderSx,
        opacity: copied ? 1 : 0,
        color: copied ? 'success.main' : 'text.secondary',
        '&:focus-visible': { opacity: 1, outline: '1px solid', outlineColor: 'primary.main' },
      }}
    >
      {copied ? <CheckIcon fontSize="inherit" /> : <ContentCopyIcon fontSize="inherit" />}
    </ButtonBase>
  );
}

const expanderSx = {
  width: 18,
  height: 19,
  flexShrink: 0,
  fontSize: 14,
  borderRadius: 0.5,
  color: 'text.secondary',
  '&:hover': { color: 'text.primary' },
  '&:focus-visible': { outline: '1px solid', outlineColor: 'primary.main' },
} as const;

const moreSx = {
  fontFamily: 'inherit',
  fontSize: 'inherit',
  color: 'primary.main',
  borderRadius: 0.5,
  px: 0.5,
  '&:hover': { textDecoration: 'underline' },
  '&:focus-visible': { outline: '1px solid', outlineColor: 'primary.main' },
} as const;

// Colours that read on both schemes' surfaces (the grey-50 light surface, the paper of the dark one).
const palette = {
  light: { key: '#7C3AED', string: '#15803D', number: '#0369A1', boolean: '#B45309', null: '#737373' },
  dark: { key: '#C4B5FD', string: '#86EFAC', number: '#7DD3FC', boolean: '#FCD34D', null: '#A3A3A3' },
} as const;

function keyColor(theme: Theme): string {
  return palette[theme.palette.mode].key;
}

function leafColor(theme: Theme, kind: LeafKind): string {
  const colors = palette[theme.palette.mode];
  return kind === 'other' ? theme.palette.text.primary : colors[kind];
}
