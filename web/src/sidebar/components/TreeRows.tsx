import AccountTreeIcon from '@mui/icons-material/AccountTree';
import AddIcon from '@mui/icons-material/Add';
import ChevronRightIcon from '@mui/icons-material/ChevronRight';
import CircleIcon from '@mui/icons-material/Circle';
import ExpandMoreIcon from '@mui/icons-material/ExpandMore';
import FilterListIcon from '@mui/icons-material/FilterList';
import FolderIcon from '@mui/icons-material/Folder';
import FolderOpenIcon from '@mui/icons-material/FolderOpen';
import Box from '@mui/material/Box';
import Collapse from '@mui/material/Collapse';
import IconButton from '@mui/material/IconButton';
import List from '@mui/material/List';
import ListItemButton from '@mui/material/ListItemButton';
import Typography from '@mui/material/Typography';
import type { MouseEvent } from 'react';
import type { Filter, Project } from '@/lib/backend/records';
import { isFolder, type TreeEntry } from '@/sidebar/utils/tree';

const iconSize = 16;
const oneLine = { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap', minWidth: 0 } as const;

/** What the rows need from the tree: state for each entry and the actions of clicks and menus. */
export interface TreeRowHandlers {
  isExpandedFolder(folderId: string): boolean;
  isSelected(projectId: string, entryId: string): boolean;
  hasUnsaved(entryId: string): boolean;
  toggleFolder(folderId: string): void;
  openFilter(filter: Filter): void;
  filterMenu(event: MouseEvent, filter: Filter): void;
}

interface ProjectRowProps {
  project: Project;
  expanded: boolean;
  onToggle(): void;
  onOpen(): void;
  onAdd(): void;
  onMenu(event: MouseEvent): void;
}

export function ProjectRow({ project, expanded, onToggle, onOpen, onAdd, onMenu }: ProjectRowProps) {
  return (
    <ListItemButton
      data-project={project.id}
      aria-expanded={expanded}
      onClick={onOpen}
      onContextMenu={onMenu}
      sx={{
        gap: 0.5,
        pl: 0.5,
        pr: 0.5,
        py: 0.25,
        '& .project-add': { opacity: 0, transition: 'opacity 0.2s' },
        '&:hover .project-add, & .project-add:focus-visible': { opacity: 1 },
      }}
    >
      <Box
        component="span"
        role="button"
        tabIndex={-1}
        aria-label={expanded ? `Collapse ${project.name}` : `Expand ${project.name}`}
        onClick={(event) => {
          event.stopPropagation();
          onToggle();
        }}
        sx={{ display: 'flex', cursor: 'pointer', color: 'text.secondary' }}
      >
        {expanded ? <ExpandMoreIcon sx={{ fontSize: iconSize }} /> : <ChevronRightIcon sx={{ fontSize: iconSize }} />}
      </Box>
      <AccountTreeIcon sx={{ fontSize: iconSize, color: 'primary.main' }} />
      <Typography variant="body2" sx={{ ...oneLine, flex: 1, fontWeight: 500 }}>
        {project.name}
      </Typography>
      <IconButton
        className="project-add"
        size="small"
        aria-label={`New filter in ${project.name}`}
        onClick={(event) => {
          event.stopPropagation();
          onAdd();
        }}
        onMouseDown={(event) => event.stopPropagation()}
        sx={{ p: 0.25 }}
      >
        <AddIcon sx={{ fontSize: iconSize }} />
      </IconButton>
    </ListItemButton>
  );
}

function EntryRow({ node, depth, handlers }: { node: TreeEntry; depth: number; handlers: TreeRowHandlers }) {
  const { entry, children } = node;
  const folder = isFolder(entry);
  const expanded = folder && handlers.isExpandedFolder(entry.id);
  const selected = handlers.isSelected(entry.projectId, entry.id);
  const icon = { fontSize: iconSize, color: 'text.secondary' } as const;
  return (
    <>
      <ListItemButton
        selected={selected}
        data-entry={entry.id}
        aria-current={selected ? 'page' : undefined}
        aria-expanded={folder ? expanded : undefined}
        onClick={() => (folder ? handlers.toggleFolder(entry.id) : handlers.openFilter(entry))}
        onContextMenu={folder ? undefined : (event) => handlers.filterMenu(event, entry)}
        sx={{ minHeight: 32, gap: 0.75, py: 0, pl: `${32 + 16 * depth}px`, pr: 1 }}
      >
        {folder &&
          (children.length === 0 ? (
            <Box component="span" sx={{ width: iconSize, flexShrink: 0 }} />
          ) : expanded ? (
            <ExpandMoreIcon sx={icon} />
          ) : (
            <ChevronRightIcon sx={icon} />
          ))}
        {folder ? expanded ? <FolderOpenIcon sx={icon} /> : <FolderIcon sx={icon} /> : <FilterListIcon sx={icon} />}
        <Typography variant="body2" sx={oneLine}>
          {entry.name}
        </Typography>
        {handlers.hasUnsaved(entry.id) && (
          <CircleIcon
            role="img"
            aria-label="Unsaved changes"
            aria-hidden={false}
            sx={{ fontSize: 8, color: 'warning.main', flexShrink: 0 }}
          />
        )}
      </ListItemButton>
      {folder && children.length > 0 && (
        <EntryRows nodes={children} depth={depth + 1} open={expanded} handlers={handlers} />
      )}
    </>
  );
}

/** The entries of one level, in a region that opens and closes with a height animation. */
export function EntryRows({
  nodes,
  depth,
  open,
  handlers,
}: {
  nodes: readonly TreeEntry[];
  depth: number;
  open: boolean;
  handlers: TreeRowHandlers;
}) {
  return (
    <Collapse in={open} timeout="auto">
      <List dense disablePadding>
        {nodes.map((node) => (
          <EntryRow key={node.entry.id} node={node} depth={depth} handlers={handlers} />
        ))}
      </List>
    </Collapse>
  );
}
