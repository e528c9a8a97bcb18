import { useEffect, useState, type MouseEvent, type ReactNode } from 'react';
import Box from '@mui/material/Box';
import ButtonBase from '@mui/material/ButtonBase';
import Typography from '@mui/material/Typography';
import CloseIcon from '@mui/icons-material/Close';
import CropSquareIcon from '@mui/icons-material/CropSquare';
import MinimizeIcon from '@mui/icons-material/Minimize';
import { dropFailure } from '@/lib/backend/failures';
import { platformName } from '@/platform/bridge';
import {
  closeCurrentWindow,
  minimizeCurrentWindow,
  startDraggingCurrentWindow,
  toggleMaximizeCurrentWindow,
} from '@/platform/shell';

const dragRegion = { 'data-drag-region': '' };

function windowOperation(operation: () => Promise<void>): () => void {
  return () => void dropFailure(operation(), 'a refused window operation leaves the window as it is');
}

// Only an element marked as a drag region itself moves the window; a double click maximises or restores it.
function onDragRegionMouseDown(event: MouseEvent<HTMLElement>): void {
  if (event.button !== 0) return;
  const target = event.target as HTMLElement;
  if (!target.hasAttribute('data-drag-region')) return;
  event.preventDefault();
  if (event.detail === 2) windowOperation(toggleMaximizeCurrentWindow)();
  else windowOperation(startDraggingCurrentWindow)();
}

function WindowButton({
  label,
  danger,
  onClick,
  children,
}: {
  label: string;
  danger?: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <ButtonBase
      aria-label={label}
      onClick={onClick}
      sx={{
        width: 36,
        height: 28,
        borderRadius: 0,
        color: 'text.secondary',
        '& svg': { fontSize: 16 },
        '&:hover': danger ? { bgcolor: 'error.main', color: '#fff' } : { bgcolor: 'action.hover' },
      }}
    >
      {children}
    </ButtonBase>
  );
}

export function TitleBar() {
  // Read once, after the bar is first shown; until then it is laid out as on Linux and Windows.
  const [platform, setPlatform] = useState('');
  useEffect(() => setPlatform(platformName()), []);
  const isMac = platform === 'macos';

  return (
    <Box
      component="header"
      {...dragRegion}
      onMouseDown={onDragRegionMouseDown}
      sx={{
        height: 36,
        flexShrink: 0,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'space-between',
        px: 1,
        pl: isMac ? '72px' : 1,
        bgcolor: 'background.paper',
        borderBottom: 1,
        borderColor: 'divider',
      }}
    >
      <Box {...dragRegion} sx={{ display: 'flex', alignItems: 'center', gap: 1, height: '100%' }}>
        <Box
          component="img"
          src="/brevane-mono.svg"
          alt="Brevane"
          draggable={false}
          {...dragRegion}
          sx={{ height: 18, display: 'block' }}
        />
        <Typography {...dragRegion} sx={{ fontWeight: 500, color: 'text.primary' }}>
          Brevane
        </Typography>
      </Box>
      {!isMac && (
        <Box sx={{ display: 'flex', gap: 0.5 }}>
          <WindowButton label="Minimise" onClick={windowOperation(minimizeCurrentWindow)}>
            <MinimizeIcon />
          </WindowButton>
          <WindowButton label="Maximise" onClick={windowOperation(toggleMaximizeCurrentWindow)}>
            <CropSquareIcon />
          </WindowButton>
          <WindowButton label="Close" danger onClick={windowOperation(closeCurrentWindow)}>
            <CloseIcon />
          </WindowButton>
        </Box>
      )}
    </Box>
  );
}
